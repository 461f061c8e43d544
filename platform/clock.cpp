// Filled in with its header.
