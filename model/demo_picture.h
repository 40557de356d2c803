// The pictures of the demonstration edition's paid entries: a framed badge that carries the
// entry's code in block letters, as a GIF file's bytes, so that a logo, a business card or a trade
// mark of the demonstration shows as a picture and not as an empty space.
#ifndef BRZ_MODEL_DEMO_PICTURE_H_
#define BRZ_MODEL_DEMO_PICTURE_H_

#include <cstdint>
#include <string>

// The GIF of a badge of width x height pixels (each 16..1000) in the colour 0xRRGGBB, with the
// label's letters A-Z and digits (others are left out) centred on it; the same arguments always
// give the same bytes.
std::string demo_picture_gif(const std::string& label, int width, int height, uint32_t colour);

#endif  // BRZ_MODEL_DEMO_PICTURE_H_
