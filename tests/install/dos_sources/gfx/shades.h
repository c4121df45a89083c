#define GREY 7
