// Runs the built kolbaro-sim for the simulator's tests: its standard output as lines, its
// standard error as one text, and its exit status. Tests skip when the binary is not built.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct SimRun {
    std::vector<std::string> lines;  // standard output
    std::string errors;              // standard error
    int status = -1;                 // exit status, -1 when it did not exit
};

inline std::string simBinary() {
    return std::string(KOLBARO_BIN_DIR) + "/kolbaro-sim";
}

// errorFile receives standard error; arguments are passed to the shell as written.
inline SimRun runSim(const std::string& arguments, const std::string& errorFile) {
    SimRun run;
    FILE* out = popen((simBinary() + " " + arguments + " 2>" + errorFile).c_str(), "r");
    if (!out) return run;
    char buffer[1 << 16];
    std::string line;
    while (fgets(buffer, sizeof buffer, out)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            run.lines.push_back(line);
            line.clear();
        }
    }
    const int status = pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errorFile);
    std::stringstream text;
    text << errors.rdbuf();
    run.errors = text.str();
    return run;
}
