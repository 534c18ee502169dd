// The floor for orvo-render: a file read and written again through libsndfile, as
// integers where the file holds integers, with nothing done in between.
//   orvo_file_copy IN OUT
#include <sndfile.h>

#include <cstdio>
#include <vector>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: orvo_file_copy IN OUT\n");
        return 2;
    }

    SF_INFO info {};
    auto* in = sf_open (argv[1], SFM_READ, &info);
    auto* out = in != nullptr ? sf_open (argv[2], SFM_WRITE, &info) : nullptr;

    if (out == nullptr)
    {
        std::fprintf (stderr, "orvo_file_copy: %s\n", sf_strerror (in));
        return 1;
    }

    std::vector<int> frames (8192 * (size_t) info.channels);
    sf_count_t got = 0;

    while ((got = sf_readf_int (in, frames.data(), 8192)) > 0)
        sf_writef_int (out, frames.data(), got);

    sf_close (in);
    return sf_close (out) == 0 ? 0 : 1;
}
