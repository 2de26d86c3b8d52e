// fontx-edit: fontx edit's server, which fontx runs with the verb's
// arguments (see verb_edit_start.cpp).
#include "verbs.h"

int main(int argc, char *argv[])
{
    return run_verb(find_verb("edit"), argc, argv);
}
