// `tovrin-server`: the game's server.
int main(int argc, char** argv) { return 0; }
