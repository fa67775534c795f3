// Placeholder of the page's module; replaced by the canvas front-end.
int main() { return 0; }
