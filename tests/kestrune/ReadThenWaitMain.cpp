// A Kestrune run cut off right after ReadSQLFile, for the test that kills it: reads the password
// from its standard input, connects, reads the script its argument names, writes "read <FileNM>"
// (or "failed") on its standard output and then waits until it is killed.
#include "kestrune.h"

#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: kestrune_read_then_wait <script file>  (password on standard input)" << std::endl;
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);
    kestrune_runsql* object = kestrune_runsql_create();
    kestrune_runsql_set_FileNM(object, argv[1]);
    const bool read =
        kestrune_runsql_ConnectSQL(object, "") == 1 && kestrune_runsql_ReadSQLFile(object, password.c_str()) == 1;
    std::cout << (read ? std::string("read ") + kestrune_runsql_get_FileNM(object) : std::string("failed"))
              << std::endl;
    for (;;) {
        pause();
    }
}
