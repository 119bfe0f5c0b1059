// start-up lives here
namespace taroba { int appPlaceholder() { return 0; } }
