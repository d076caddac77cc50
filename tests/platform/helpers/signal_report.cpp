// Writes the signal lines of its own /proc/self/status ("SigBlk", "SigIgn", "SigCgt", ...) to the
// file that $SIGNAL_REPORT names, whole or not at all. Not a shell script: shells reset the mask.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main()
{
    const char* report = std::getenv("SIGNAL_REPORT");
    if (report == nullptr)
        return 2;
    const std::string partial = std::string(report) + ".partial";
    {
        std::ifstream status("/proc/self/status");
        std::ofstream out(partial);
        std::string line;
        while (std::getline(status, line))
        {
            if (line.rfind("Sig", 0) == 0)
                out << line << '\n';
        }
        if (!out)
            return 1;
    }
    return std::rename(partial.c_str(), report) == 0 ? 0 : 1;
}
