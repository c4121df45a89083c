// Borland C++ as it was written: a void * taken as any pointer, a string
// literal as char *, far pointers, no header of the standard library's
// new names.
#include <stdio.h>
#include <stdlib.h>

class Ship {
public:
    Ship(char *name) : name_(name) {}
    char *name() { return name_; }
private:
    char *name_;
};

int main()
{
    char far *hull = malloc(4);
    Ship ship("Nautilus");
    hull[0] = 'N';
    printf("%s %c\n", ship.name(), hull[0]);
    free(hull);
    return 0;
}
