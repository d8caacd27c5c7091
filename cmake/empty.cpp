// Placeholder source for a folder library that has no code yet.
