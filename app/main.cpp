/*
 * Builds the application from the command line; its Run result becomes the exit status.
 */
#include "app/CR27App.h"

int main(int argc, char** argv) {
    r27::CR27App app(argc, argv);
    return app.Run();
}
