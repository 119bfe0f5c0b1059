// Frames, checksum and scanner of the device link live in this folder.
namespace taroba::wire {
int wirePlaceholder() { return 0; }
}
