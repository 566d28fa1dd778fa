// A program file that carries the version note 5.2.10.3 and nothing else of ours.
#include "framework/sys/nota_version.h"

namespace
{
CUBREL_NOTA_VERSION(5, 2, 10, 3);
} // namespace

int main()
{
    return 0;
}
