/* A test library that is no Action App: it lacks DoAction. */
int DoSomethingElse(void) { return 0; }
