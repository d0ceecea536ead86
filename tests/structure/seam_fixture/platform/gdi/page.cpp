#include <litehtml.h>
