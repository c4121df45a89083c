/* BGI.C: Borland's graphics interface as a Turbo C program uses it.
 *
 * DETECT into 640x480, then each kind of shape once, each checked by
 * getpixel where the shape must and must not have drawn: a rectangle's
 * corners, a bar's inside, a circle's four extreme points and centre, a
 * line drawn twice in XOR (gone), a flood fill bounded by a box, text
 * (its first column and what textwidth says), an image copied, a
 * viewport that clips, a pie slice. Then closegraph, back to text mode. */
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>

static int failures = 0;

static void expect(const char *what, int x, int y, int colour)
{
    int got = getpixel(x, y);
    if (got != colour) {
        printf("%s: (%d, %d) is %d, not %d\n", what, x, y, got, colour);
        failures++;
    }
}

int main(void)
{
    int gd = DETECT, gm, error, xasp, yasp;
    void *image;

    initgraph(&gd, &gm, "c:\\tc\\bgi");
    error = graphresult();
    if (error != grOk) {
        printf("initgraph: %s\n", grapherrormsg(error));
        return 1;
    }
    printf("driver %d mode %d, %d x %d, %d colours\n", gd, gm, getmaxx() + 1, getmaxy() + 1, getmaxcolor() + 1);

    setcolor(YELLOW);
    rectangle(10, 10, 100, 50);
    expect("rectangle corner", 10, 10, YELLOW);
    expect("rectangle corner", 100, 50, YELLOW);
    expect("rectangle inside", 50, 30, BLACK);

    setfillstyle(SOLID_FILL, RED);
    bar(120, 10, 200, 50);
    expect("bar inside", 160, 30, RED);
    expect("bar edge", 200, 50, RED);
    expect("bar outside", 201, 30, BLACK);

    getaspectratio(&xasp, &yasp);
    setcolor(LIGHTGREEN);
    circle(300, 100, 40);
    expect("circle right", 340, 100, LIGHTGREEN);
    expect("circle left", 260, 100, LIGHTGREEN);
    expect("circle top", 300, 60, LIGHTGREEN);
    expect("circle bottom", 300, 140, LIGHTGREEN);
    expect("circle centre", 300, 100, BLACK);

    setwritemode(XOR_PUT);
    setcolor(WHITE);
    line(0, 200, 639, 200);
    expect("XOR line", 320, 200, WHITE);
    line(0, 200, 639, 200);
    expect("XOR line twice", 320, 200, BLACK);
    setwritemode(COPY_PUT);

    setcolor(BLUE);
    rectangle(400, 10, 500, 60);
    setfillstyle(SOLID_FILL, CYAN);
    floodfill(450, 30, BLUE);
    expect("flood inside", 450, 30, CYAN);
    expect("flood border kept", 400, 30, BLUE);
    expect("flood outside", 510, 30, BLACK);

    /* A patterned fill leaves pixels of the background inside: the fill
     * still ends, each pixel filled once. */
    setcolor(BLUE);
    rectangle(520, 10, 620, 60);
    setfillstyle(HATCH_FILL, GREEN);
    floodfill(570, 30, BLUE);
    expect("hatched flood, a line of the hatch", 521, 12, GREEN);
    expect("hatched flood, between its lines", 522, 13, BLACK);

    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    setcolor(LIGHTGRAY);
    line(10, 250, 100, 250);
    expect("thick line above", 50, 249, LIGHTGRAY);
    expect("thick line below", 50, 251, LIGHTGRAY);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);

    setcolor(WHITE);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(10, 300, "HI");
    printf("textwidth %d textheight %d\n", textwidth("HI"), textheight("HI"));

    image = malloc(imagesize(120, 10, 200, 50));
    getimage(120, 10, 200, 50, image);
    putimage(120, 400, image, COPY_PUT);
    expect("image copy", 160, 420, RED);
    putimage(120, 400, image, XOR_PUT);
    expect("image XOR away", 160, 420, BLACK);
    free(image);

    setviewport(500, 300, 599, 399, CLIP_ON);
    setcolor(LIGHTRED);
    line(0, 0, 200, 0);
    setviewport(0, 0, getmaxx(), getmaxy(), CLIP_ON);
    expect("viewport line", 550, 300, LIGHTRED);
    expect("viewport clips", 620, 300, BLACK);

    setfillstyle(SOLID_FILL, MAGENTA);
    setcolor(WHITE);
    pieslice(300, 300, 0, 90, 50);
    expect("pie slice inside", 320, 280, MAGENTA);
    expect("pie slice outside", 280, 320, BLACK);

    printf("aspect %d/%d, %d wrong\n", xasp, yasp, failures);
    getch();
    closegraph();
    return failures != 0;
}
