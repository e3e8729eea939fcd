// Orsolin: the earlier edition of the grade-book viewer.
int main() { return 0; }
