// Placeholder so that the shared test support library has a source file
// before the shared fakes arrive.
