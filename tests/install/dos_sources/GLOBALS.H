/* Defined here, in every file that includes it: one global to the DOS
 * linkers. */
int frames;
