/* A mistake of the program's own, on line 4 of this file. */
int main(void)
{
    return 0 +;
}
