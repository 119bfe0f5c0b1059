namespace taroba { int cliPlaceholder() { return 0; } }
