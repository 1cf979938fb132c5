// libmicrohttpd opened on first use, not linked: the functions the live view
// calls, each handing on to the library's own, which the first call looks up
// (once, whichever thread makes it). Where the library cannot be had, the
// program says so once and the server does not start, so the draft goes on
// without the view as when its port is taken; the other calls come only
// from a running server.
#include <dlfcn.h>
#include <microhttpd.h>

#include <cstdarg>

#include "feed/host.h"
#include "live/httpd.h"

namespace live::httpd {

const char* soname = PICKWATCH_MICROHTTPD_SONAME;

namespace {

struct functions {
    decltype(&MHD_start_daemon_va) start_daemon_va;
    decltype(&MHD_stop_daemon) stop_daemon;
    decltype(&MHD_create_response_from_buffer) create_response_from_buffer;
    decltype(&MHD_create_response_from_callback) create_response_from_callback;
    decltype(&MHD_add_response_header) add_response_header;
    decltype(&MHD_destroy_response) destroy_response;
    decltype(&MHD_queue_response) queue_response;
    decltype(&MHD_get_connection_info) get_connection_info;
    decltype(&MHD_get_connection_values) get_connection_values;
    decltype(&MHD_lookup_connection_value) lookup_connection_value;
    decltype(&MHD_suspend_connection) suspend_connection;
    decltype(&MHD_resume_connection) resume_connection;
};

const char* lasterror() {
    const char* said = dlerror();
    return said ? said : "no reason given";
}

template <typename function>
bool find(void* library, const char* name, function& into) {
    into = reinterpret_cast<function>(dlsym(library, name));
    if (into) return true;
    host::say("%s: the live view cannot start: %s has no %s (%s)\n", host::programname, soname, name, lasterror());
    return false;
}

bool open(functions& f) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        host::say("%s: the live view cannot start: %s is not installed (%s)\n", host::programname, soname, lasterror());
        return false;
    }
    return find(library, "MHD_start_daemon_va", f.start_daemon_va) && find(library, "MHD_stop_daemon", f.stop_daemon) &&
           find(library, "MHD_create_response_from_buffer", f.create_response_from_buffer) &&
           find(library, "MHD_create_response_from_callback", f.create_response_from_callback) &&
           find(library, "MHD_add_response_header", f.add_response_header) &&
           find(library, "MHD_destroy_response", f.destroy_response) &&
           find(library, "MHD_queue_response", f.queue_response) &&
           find(library, "MHD_get_connection_info", f.get_connection_info) &&
           find(library, "MHD_get_connection_values", f.get_connection_values) &&
           find(library, "MHD_lookup_connection_value", f.lookup_connection_value) &&
           find(library, "MHD_suspend_connection", f.suspend_connection) &&
           find(library, "MHD_resume_connection", f.resume_connection);
}

// The library's functions, or null when it cannot be had (said once).
const functions* library() {
    static functions f{};
    static const bool opened = open(f);
    return opened ? &f : nullptr;
}

}  // namespace
}  // namespace live::httpd

using live::httpd::library;

extern "C" {

MHD_Daemon* MHD_start_daemon(unsigned int flags, uint16_t port, MHD_AcceptPolicyCallback apc, void* apc_cls,
                             MHD_AccessHandlerCallback dh, void* dh_cls, ...) {
    if (!library()) return nullptr;
    va_list options;
    va_start(options, dh_cls);
    MHD_Daemon* daemon = library()->start_daemon_va(flags, port, apc, apc_cls, dh, dh_cls, options);
    va_end(options);
    return daemon;
}

void MHD_stop_daemon(MHD_Daemon* daemon) {
    if (library()) library()->stop_daemon(daemon);
}

MHD_Response* MHD_create_response_from_buffer(size_t size, void* buffer, MHD_ResponseMemoryMode mode) {
    return library() ? library()->create_response_from_buffer(size, buffer, mode) : nullptr;
}

MHD_Response* MHD_create_response_from_callback(uint64_t size, size_t block_size, MHD_ContentReaderCallback crc,
                                                void* crc_cls, MHD_ContentReaderFreeCallback crfc) {
    return library() ? library()->create_response_from_callback(size, block_size, crc, crc_cls, crfc) : nullptr;
}

MHD_Result MHD_add_response_header(MHD_Response* response, const char* header, const char* content) {
    return library() ? library()->add_response_header(response, header, content) : MHD_NO;
}

void MHD_destroy_response(MHD_Response* response) {
    if (library()) library()->destroy_response(response);
}

MHD_Result MHD_queue_response(MHD_Connection* connection, unsigned int status_code, MHD_Response* response) {
    return library() ? library()->queue_response(connection, status_code, response) : MHD_NO;
}

// The kinds of information asked for take no further argument, so none is
// handed on.
const MHD_ConnectionInfo* MHD_get_connection_info(MHD_Connection* connection, MHD_ConnectionInfoType info_type, ...) {
    return library() ? library()->get_connection_info(connection, info_type) : nullptr;
}

int MHD_get_connection_values(MHD_Connection* connection, MHD_ValueKind kind, MHD_KeyValueIterator iterator,
                              void* iterator_cls) {
    return library() ? library()->get_connection_values(connection, kind, iterator, iterator_cls) : 0;
}

const char* MHD_lookup_connection_value(MHD_Connection* connection, MHD_ValueKind kind, const char* key) {
    return library() ? library()->lookup_connection_value(connection, kind, key) : nullptr;
}

void MHD_suspend_connection(MHD_Connection* connection) {
    if (library()) library()->suspend_connection(connection);
}

void MHD_resume_connection(MHD_Connection* connection) {
    if (library()) library()->resume_connection(connection);
}

}  // extern "C"
