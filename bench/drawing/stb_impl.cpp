// The one translation unit that compiles the stb libraries the bench uses:
// PNG compression and the TrueType rasteriser of the text field. Both builds
// compile them from the same headers (Debian's libstb-dev).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
