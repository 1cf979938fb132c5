/* A shim preloaded into pkwtool (LD_PRELOAD) that records the calls by which
 * it makes, syncs, renames and removes files, and can make one of them fail
 * or let the folder move away first, at a point no timing decides.
 *
 *   PKWTOOL_SHIM_LOG=FILE         one line a call: "open PATH" (a file made
 *                                 with O_EXCL), "fsync PATH", "rename FROM TO",
 *                                 "unlink PATH"; PATH as pkwtool named it
 *   PKWTOOL_SHIM_FAIL=CALL:N:ERR  the Nth call of CALL (open, fsync, rename)
 *                                 fails with errno ERR, doing nothing
 *   PKWTOOL_SHIM_MOVE=FROM:TO     FROM is renamed to TO just before the first
 *                                 rename (a folder moved while it is written)
 *   PKWTOOL_SHIM_SIGNAL=CALL:SIG  signal SIG is raised once the first CALL is done
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { maxfds = 4096 };
static char* fdpaths[maxfds];
static int calls[3];  /* open, fsync, rename */

static void logline(const char* call, const char* a, const char* b) {
    const char* name = getenv("PKWTOOL_SHIM_LOG");
    if (!name) return;
    int saved = errno;
    FILE* log = fopen(name, "a");
    if (log) {
        fprintf(log, "%s %s%s%s\n", call, a ? a : "?", b ? " " : "", b ? b : "");
        fclose(log);
    }
    errno = saved;
}

/* Whether this call, the count-th of its kind, is the one to fail: sets errno. */
static int failing(const char* call, int count) {
    const char* rule = getenv("PKWTOOL_SHIM_FAIL");
    size_t length = strlen(call);
    if (!rule || strncmp(rule, call, length) != 0 || rule[length] != ':') return 0;
    char* rest;
    long which = strtol(rule + length + 1, &rest, 10);
    if (which != count || *rest != ':') return 0;
    errno = (int)strtol(rest + 1, NULL, 10);
    return 1;
}

static void signalafter(const char* call) {
    static int raised;
    const char* rule = getenv("PKWTOOL_SHIM_SIGNAL");
    size_t length = strlen(call);
    if (raised || !rule || strncmp(rule, call, length) != 0 || rule[length] != ':') return;
    raised = 1;
    raise(atoi(rule + length + 1));
}

static void remember(int fd, const char* path) {
    if (fd < 0 || fd >= maxfds) return;
    free(fdpaths[fd]);
    fdpaths[fd] = strdup(path);
}

/* A file made with exclusive creation is what pkwtool writes: recorded, and failed when asked. */
static int refused(const char* path, int flags) {
    if (!(flags & O_CREAT) || !(flags & O_EXCL)) return 0;
    if (failing("open", ++calls[0])) return 1;
    logline("open", path, NULL);
    return 0;
}

static mode_t modeof(int flags, va_list args) { return flags & (O_CREAT | O_TMPFILE) ? va_arg(args, mode_t) : 0; }

typedef int (*opener)(const char*, int, ...);
typedef int (*openatter)(int, const char*, int, ...);

#define OPENER(name)                                                \
    int name(const char* path, int flags, ...) {                    \
        static opener real;                                         \
        if (!real) real = (opener)dlsym(RTLD_NEXT, #name);          \
        va_list args;                                               \
        va_start(args, flags);                                      \
        mode_t mode = modeof(flags, args);                          \
        va_end(args);                                               \
        if (refused(path, flags)) return -1;                        \
        int fd = real(path, flags, mode);                           \
        remember(fd, path);                                         \
        return fd;                                                  \
    }
#define OPENATTER(name)                                             \
    int name(int dir, const char* path, int flags, ...) {           \
        static openatter real;                                      \
        if (!real) real = (openatter)dlsym(RTLD_NEXT, #name);       \
        va_list args;                                               \
        va_start(args, flags);                                      \
        mode_t mode = modeof(flags, args);                          \
        va_end(args);                                               \
        if (refused(path, flags)) return -1;                        \
        int fd = real(dir, path, flags, mode);                      \
        remember(fd, path);                                         \
        return fd;                                                  \
    }
OPENER(open)
OPENER(open64)
OPENATTER(openat)
OPENATTER(openat64)

int close(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (fd >= 0 && fd < maxfds) free(fdpaths[fd]), fdpaths[fd] = NULL;
    return real(fd);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (failing("fsync", ++calls[1])) return -1;
    int result = real(fd);
    logline("fsync", fd >= 0 && fd < maxfds ? fdpaths[fd] : NULL, NULL);
    signalafter("fsync");
    return result;
}

static void movefolder(int (*real)(const char*, const char*)) {
    static int moved;
    const char* rule = getenv("PKWTOOL_SHIM_MOVE");
    if (moved || !rule || !strchr(rule, ':')) return;
    moved = 1;
    char from[4096];
    snprintf(from, sizeof from, "%.*s", (int)(strchr(rule, ':') - rule), rule);
    real(from, strchr(rule, ':') + 1);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    movefolder(real);
    if (failing("rename", ++calls[2])) return -1;
    int result = real(from, to);
    logline(result == 0 ? "rename" : "rename-failed", from, to);
    return result;
}

int unlink(const char* path) {
    static int (*real)(const char*);
    if (!real) real = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    logline("unlink", path, NULL);
    return real(path);
}

int unlinkat(int dir, const char* path, int flags) {
    static int (*real)(int, const char*, int);
    if (!real) real = (int (*)(int, const char*, int))dlsym(RTLD_NEXT, "unlinkat");
    logline("unlink", path, NULL);
    return real(dir, path, flags);
}
