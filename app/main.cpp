// The till's main routine.
#include <cstdio>

int main()
{
    std::puts("talo-front: the runtime library is built; the login and sale screens are not built yet.");
    return 0;
}
