#include "app/dispatcher.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
  openStandardDescriptors();
  dispatch(argc, argv);
}
