#include "app/demo.h"

int main(int argc, char** argv) {
    return stunt::app::RunDemo(argc, argv);
}
