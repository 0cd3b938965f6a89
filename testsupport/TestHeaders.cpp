// The program that carries GoogleTest's precompiled header, which every test program reuses; never run.
int main() { return 0; }
