// The simulated exchange lives in this folder.
namespace exchangesim {
int simPlaceholder() { return 0; }
}
