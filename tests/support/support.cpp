// Placeholder so that the shared test-support library has a source until its fakes land.
