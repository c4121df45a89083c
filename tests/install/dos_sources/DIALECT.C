/* Which compiler it was built as, and that compiler's char and int. */
main()
{
#ifdef __TURBOC__
    printf("turbo-c %#x", __TURBOC__);
#endif
#ifdef __WATCOMC__
    printf("watcom %d", __WATCOMC__);
#endif
#ifdef __DJGPP__
    printf("djgpp %d", __DJGPP__);
#endif
#ifdef __MSDOS__
    printf(" msdos");
#endif
    printf(" char=%s int=%d\n", (char)200 < 0 ? "signed" : "unsigned", (int)sizeof(int) * 8);
    return 0;
}
