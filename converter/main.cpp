#include <cstdio>
int main() {
    std::puts("sesquin");
    return 0;
}
