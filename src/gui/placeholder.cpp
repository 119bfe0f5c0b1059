namespace taroba { int guiPlaceholder() { return 0; } }
