#include "app/dispatcher.h"

int main(int argc, char** argv) { dispatch(argc, argv); }
