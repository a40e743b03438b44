// src/host/lines/simulator_child.cpp — the bundled simulated KAM, started as a child process
#include "host/lines/simulator_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Process ids of the simulators to be ended later; 0 marks a free slot.
pid_t children[2] = {0, 0};

// Swaps the last part of the running program's own path: /opt/t/tidemark gives /opt/t/tncsim,
// whatever the working directory is.
bool SimulatorPath(char* path, std::size_t size) {
    char self[1024];
    // readlink adds no terminator, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    self[n] = '\0';
    char* slash = std::strrchr(self, '/');
    if (!slash) return false;
    *slash = '\0';
    // snprintf returns the length it needed, so a result of size or more means the path was cut.
    return static_cast<std::size_t>(std::snprintf(path, size, "%s/tncsim", self)) < size;
}

}  // namespace

bool StartSimulator(const char* worldFile, char* ptyPath, std::size_t ptyPathSize, char* reason,
                    std::size_t reasonSize) {
    char program[1100];
    if (!SimulatorPath(program, sizeof program) || access(program, X_OK) != 0) {
        std::snprintf(reason, reasonSize, "the simulator tncsim was not found beside tidemark");
        return false;
    }
    int out[2];
    if (pipe(out) != 0) {
        std::snprintf(reason, reasonSize, "%s", std::strerror(errno));
        return false;
    }
    // Taken before the fork, for the child to compare with its getppid.
    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        std::snprintf(reason, reasonSize, "%s", std::strerror(errno));
        return false;
    }
    if (child == 0) {
        // The signal comes only for a parent that dies after this call; the check below catches
        // one that died before it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        // The simulator must never write on, or read from, the user's terminal.
        int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        close(quiet);
        close(out[0]);
        close(out[1]);
        if (worldFile && *worldFile)
            execl(program, program, "--world", worldFile, static_cast<char*>(nullptr));
        else
            execl(program, program, static_cast<char*>(nullptr));
        // Reached only when execl failed. _exit leaves alone the stdio buffers copied from the
        // parent, and the closing pipe ends the parent's read.
        _exit(127);
    }
    // While the parent held this end open, its read would never see the end of the pipe if the
    // child died.
    close(out[1]);
    std::size_t length = 0;
    char c;
    while (length + 1 < ptyPathSize && read(out[0], &c, 1) == 1 && c != '\n') ptyPath[length++] = c;
    ptyPath[length] = '\0';
    close(out[0]);
    if (length == 0) {
        int status = 0;
        // Collects the ended child, so that no zombie stays behind.
        waitpid(child, &status, 0);
        std::snprintf(reason, reasonSize, "the simulator did not start (world file %s)",
                      worldFile && *worldFile ? worldFile : "built in");
        return false;
    }
    for (pid_t& slot : children)
        if (slot == 0) {
            slot = child;
            break;
        }
    return true;
}

void StopSimulators() {
    for (pid_t& child : children) {
        if (child <= 0) continue;
        // A simulator stopped by a signal acts on the request to end only once it runs again.
        kill(child, SIGTERM);
        kill(child, SIGCONT);
        waitpid(child, nullptr, 0);
        // Frees the slot for a later start, and a second stop skips it.
        child = 0;
    }
}
