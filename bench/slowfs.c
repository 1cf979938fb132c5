/* A slow disk for bench/journal-slowdisk.sh: a FUSE file system that passes
 * every call through to a folder, but takes FSYNC_MS milliseconds over each
 * fsync or fdatasync and WRITE_MS over each write, as a worn USB stick or a
 * busy network share does.
 *   slowfs FOLDER MOUNTPOINT FSYNC_MS WRITE_MS
 * Runs in the foreground, one request at a time, until unmounted
 * (fusermount3 -u MOUNTPOINT). */
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

/* Absolute and set once in main before FUSE starts, so the callbacks don't depend on the working
   directory. */
static const char *backing;
static long fsyncms, writems;

/* Splits the time into seconds and nanoseconds: 1500 ms becomes 1 s and 500000000 ns. An
   interrupted nanosleep writes the time left back into t, so the loop sleeps only the remainder. */
static void pause_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

/* The backing path of a path in the mount. */
static void real(char *out, size_t size, const char *path) { snprintf(out, size, "%s%s", backing, path); }
/* Declares the buffer in the caller, where sizeof still sees the whole array. */
#define REAL(var, path) char var[4096]; real(var, sizeof var, path)
/* Returns from the calling function on success as well as failure, so nothing after it runs. FUSE
   expects errors as negative errno values. */
#define CHECK(call) return (call) < 0 ? -errno : 0

/* An open handle is asked through its descriptor, which still works once the name is gone; the
   path serves only calls without one. */
static int sf_getattr(const char *path, struct stat *st, struct fuse_file_info *fi) {
    if (fi) CHECK(fstat(fi->fh, st));
    REAL(p, path);
    CHECK(lstat(p, st));
}
static int sf_mkdir(const char *path, mode_t mode) { REAL(p, path); CHECK(mkdir(p, mode)); }
static int sf_unlink(const char *path) { REAL(p, path); CHECK(unlink(p)); }
static int sf_rmdir(const char *path) { REAL(p, path); CHECK(rmdir(p)); }
static int sf_rename(const char *from, const char *to, unsigned int flags) {
    /* Plain rename can't honour flags such as no-replace or exchange, so they are refused rather
       than ignored. */
    if (flags) return -EINVAL;
    REAL(a, from);
    REAL(b, to);
    CHECK(rename(a, b));
}
static int sf_link(const char *from, const char *to) {
    REAL(a, from);
    REAL(b, to);
    CHECK(link(a, b));
}
static int sf_truncate(const char *path, off_t size, struct fuse_file_info *fi) {
    if (fi) CHECK(ftruncate(fi->fh, size));
    REAL(p, path);
    CHECK(truncate(p, size));
}
static int sf_open(const char *path, struct fuse_file_info *fi) {
    REAL(p, path);
    int fd = open(p, fi->flags);
    if (fd < 0) return -errno;
    /* The descriptor travels in fh to read, write, fsync and release, which therefore ignore the
       path. */
    fi->fh = fd;
    return 0;
}
static int sf_create(const char *path, mode_t mode, struct fuse_file_info *fi) {
    REAL(p, path);
    int fd = open(p, fi->flags, mode);
    if (fd < 0) return -errno;
    fi->fh = fd;
    return 0;
}
static int sf_read(const char *path, char *buf, size_t size, off_t at, struct fuse_file_info *fi) {
    (void)path;
    ssize_t got = pread(fi->fh, buf, size, at);
    return got < 0 ? -errno : (int)got;
}
static int sf_write(const char *path, const char *buf, size_t size, off_t at, struct fuse_file_info *fi) {
    (void)path;
    /* Charged once per FUSE request whatever its size, and before the write, so a failing one
       waits too. */
    pause_ms(writems);
    ssize_t put = pwrite(fi->fh, buf, size, at);
    return put < 0 ? -errno : (int)put;
}
static int sf_fsync(const char *path, int datasync, struct fuse_file_info *fi) {
    (void)path;
    /* Both kinds of sync wait equally; datasync only picks the call made afterwards. */
    pause_ms(fsyncms);
    CHECK(datasync ? fdatasync(fi->fh) : fsync(fi->fh));
}
static int sf_release(const char *path, struct fuse_file_info *fi) {
    (void)path;
    close(fi->fh);
    return 0;
}
static int sf_access(const char *path, int mask) { REAL(p, path); CHECK(access(p, mask)); }
/* Passing offset 0 to fill hands over the whole listing in one call, so at is not needed. */
static int sf_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t at, struct fuse_file_info *fi,
                      enum fuse_readdir_flags flags) {
    (void)at, (void)fi, (void)flags;
    REAL(p, path);
    DIR *dir = opendir(p);
    if (!dir) return -errno;
    struct dirent *entry;
    while ((entry = readdir(dir)) != NULL) fill(buf, entry->d_name, NULL, 0, 0);
    closedir(dir);
    return 0;
}
static int sf_utimens(const char *path, const struct timespec tv[2], struct fuse_file_info *fi) {
    if (fi) CHECK(futimens(fi->fh, tv));
    REAL(p, path);
    /* Sets the times of a symbolic link itself, matching the lstat in sf_getattr. */
    CHECK(utimensat(AT_FDCWD, p, tv, AT_SYMLINK_NOFOLLOW));
}

static const struct fuse_operations operations = {
    .getattr = sf_getattr, .mkdir = sf_mkdir, .unlink = sf_unlink, .rmdir = sf_rmdir,
    .rename = sf_rename, .link = sf_link, .truncate = sf_truncate, .open = sf_open,
    .read = sf_read, .write = sf_write, .release = sf_release, .fsync = sf_fsync,
    .readdir = sf_readdir, .access = sf_access, .create = sf_create, .utimens = sf_utimens,
};

int main(int argc, char **argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: slowfs FOLDER MOUNTPOINT FSYNC_MS WRITE_MS\n");
        return 2;
    }
    backing = realpath(argv[1], NULL);
    if (!backing) {
        perror(argv[1]);
        return 1;
    }
    /* Text that isn't a number gives 0, which means no added delay. */
    fsyncms = atol(argv[3]);
    writems = atol(argv[4]);
    /* With -s a pause in one callback holds up every other request, as a single busy disk would.
       The count of 4 leaves out the closing NULL. */
    char *fuseargs[] = {argv[0], "-f", "-s", argv[2], NULL};
    return fuse_main(4, fuseargs, &operations, NULL);
}
