// Kelvane: the current edition of the grade-book viewer.
int main() { return 0; }
