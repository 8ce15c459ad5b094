int RunGame();

int main() { return RunGame(); }
