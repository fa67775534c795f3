// `tovrin`: play the game, run a play script, lint or explore a data set.
int main(int argc, char** argv) { return 0; }
