// The benchmark's stand-in for a line built on gensio, ser2net's own library: it connects
// with the gensio string it is given (e.g. "telnet(rfc2217),tcp,127.0.0.1,2000"), sends the
// start-up's Ctrl-C X, and takes everything that comes, until SIGTERM. Built by
// bench/network.sh when libgensio-dev is installed; the measure of what the library costs to
// load, connect and receive with, beside the program's own line.
#include <gensio/gensio.h>
#include <signal.h>

#include <cstdio>

namespace {

volatile sig_atomic_t stop = 0;
unsigned long long received = 0;

int OnEvent(struct gensio*, void*, int event, int err, unsigned char*, gensiods* length,
            const char* const*) {
    if (err) {
        stop = 1;
        return 0;
    }
    if (event == GENSIO_EVENT_READ) {
        received += *length;
        return 0;
    }
    return GE_NOTSUP;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gensio_probe GENSIO\n");
        return 2;
    }
    signal(SIGTERM, [](int) { stop = 1; });
    struct gensio_os_funcs* o = nullptr;
    struct gensio* io = nullptr;
    if (gensio_default_os_hnd(0, &o) != 0) return 1;
    if (str_to_gensio(argv[1], o, OnEvent, nullptr, &io) != 0) return 1;
    if (gensio_open_s(io) != 0) return 1;
    gensiods count = 0;
    gensio_write(io, &count, "\x03X\r", 3, nullptr);
    gensio_set_read_callback_enable(io, true);
    while (!stop) {
        gensio_time timeout = {0, 200000000};
        gensio_os_funcs_service(o, &timeout);
    }
    gensio_close_s(io);
    gensio_free(io);
    std::printf("%llu\n", received);
    return 0;
}
