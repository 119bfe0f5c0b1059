#include <cstdio>

int main()
{
    std::fputs("exchange-sim: not built yet\n", stderr);
    return 1;
}
