// The one limited palette every Vontrel picture is painted with; light falls from the top left.
#pragma once

#include <array>
#include <cstdint>

namespace art {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Rgba with_alpha(std::uint8_t alpha) const { return Rgba{r, g, b, alpha}; }
    constexpr bool opaque() const { return a == 255; }
    constexpr bool empty() const { return a == 0; }
    friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

// Three tones of one material: shadow side, body, lit side.
struct Ramp {
    Rgba dark;
    Rgba mid;
    Rgba light;
};

namespace pal {

inline constexpr Rgba CLEAR{0, 0, 0, 0};

// Outline and near-blacks: a cool violet-black rather than pure black keeps sprites soft.
inline constexpr Rgba OUTLINE{22, 17, 30, 255};
inline constexpr Rgba INK{40, 33, 52, 255};

// Greys from stone shadow to highlight.
inline constexpr Rgba GREY_DARK{68, 66, 84, 255};
inline constexpr Rgba GREY{112, 112, 128, 255};
inline constexpr Rgba GREY_LIGHT{166, 166, 178, 255};
inline constexpr Rgba WHITE{242, 238, 226, 255};

// Skin.
inline constexpr Rgba SKIN_DARK{178, 106, 78, 255};
inline constexpr Rgba SKIN{228, 158, 114, 255};
inline constexpr Rgba SKIN_LIGHT{250, 204, 158, 255};

// Wood, leather, earth.
inline constexpr Rgba BROWN_DARK{74, 46, 38, 255};
inline constexpr Rgba BROWN{118, 76, 52, 255};
inline constexpr Rgba BROWN_LIGHT{168, 114, 70, 255};
inline constexpr Rgba TAN{214, 172, 114, 255};

// Grass and foliage.
inline constexpr Rgba GREEN_DARK{26, 58, 46, 255};
inline constexpr Rgba GREEN{42, 96, 58, 255};
inline constexpr Rgba GREEN_MID{74, 136, 64, 255};
inline constexpr Rgba GREEN_LIGHT{128, 180, 78, 255};
inline constexpr Rgba GREEN_PALE{190, 216, 116, 255};

// Teal for slime, water edges and magic.
inline constexpr Rgba TEAL_DARK{24, 84, 92, 255};
inline constexpr Rgba TEAL{44, 148, 132, 255};
inline constexpr Rgba TEAL_LIGHT{110, 214, 168, 255};

// Reds and fire.
inline constexpr Rgba RED_DARK{98, 22, 38, 255};
inline constexpr Rgba RED{170, 38, 46, 255};
inline constexpr Rgba RED_LIGHT{226, 80, 62, 255};
inline constexpr Rgba ORANGE{238, 140, 54, 255};

// Gold and yellow.
inline constexpr Rgba GOLD_DARK{148, 98, 32, 255};
inline constexpr Rgba GOLD{224, 170, 50, 255};
inline constexpr Rgba GOLD_LIGHT{252, 226, 116, 255};

// Blues from night to sky.
inline constexpr Rgba BLUE_DARK{30, 40, 92, 255};
inline constexpr Rgba BLUE{48, 90, 170, 255};
inline constexpr Rgba BLUE_LIGHT{90, 150, 222, 255};
inline constexpr Rgba CYAN{146, 218, 236, 255};

// Purples and pink.
inline constexpr Rgba PURPLE_DARK{54, 30, 76, 255};
inline constexpr Rgba PURPLE{102, 58, 132, 255};
inline constexpr Rgba PURPLE_LIGHT{160, 108, 186, 255};
inline constexpr Rgba PINK{232, 130, 164, 255};

// Bone and parchment.
inline constexpr Rgba BONE_DARK{158, 146, 120, 255};
inline constexpr Rgba BONE{222, 214, 186, 255};

// Translucent tints for ground shadows, glows and mist.
inline constexpr Rgba SHADOW{22, 17, 30, 150};
inline constexpr Rgba GLOW{252, 226, 116, 140};
inline constexpr Rgba MIST{242, 238, 226, 120};

// Ready-made ramps for shaded shapes.
inline constexpr Ramp R_SKIN{SKIN_DARK, SKIN, SKIN_LIGHT};
inline constexpr Ramp R_GREY{GREY_DARK, GREY, GREY_LIGHT};
inline constexpr Ramp R_STEEL{GREY, GREY_LIGHT, WHITE};
inline constexpr Ramp R_BROWN{BROWN_DARK, BROWN, BROWN_LIGHT};
inline constexpr Ramp R_WOOD{BROWN, BROWN_LIGHT, TAN};
inline constexpr Ramp R_GREEN{GREEN_DARK, GREEN, GREEN_MID};
inline constexpr Ramp R_LEAF{GREEN, GREEN_MID, GREEN_LIGHT};
inline constexpr Ramp R_TEAL{TEAL_DARK, TEAL, TEAL_LIGHT};
inline constexpr Ramp R_RED{RED_DARK, RED, RED_LIGHT};
inline constexpr Ramp R_GOLD{GOLD_DARK, GOLD, GOLD_LIGHT};
inline constexpr Ramp R_BLUE{BLUE_DARK, BLUE, BLUE_LIGHT};
inline constexpr Ramp R_PURPLE{PURPLE_DARK, PURPLE, PURPLE_LIGHT};
inline constexpr Ramp R_BONE{BONE_DARK, BONE, WHITE};
inline constexpr Ramp R_INK{OUTLINE, INK, GREY_DARK};

struct Named {
    const char* name;
    Rgba colour;
};

// Every colour by name, in a fixed order, for contact sheets and palette checks.
inline constexpr std::array<Named, 42> ALL{{
    {"OUTLINE", OUTLINE},
    {"INK", INK},
    {"GREY_DARK", GREY_DARK},
    {"GREY", GREY},
    {"GREY_LIGHT", GREY_LIGHT},
    {"WHITE", WHITE},
    {"SKIN_DARK", SKIN_DARK},
    {"SKIN", SKIN},
    {"SKIN_LIGHT", SKIN_LIGHT},
    {"BROWN_DARK", BROWN_DARK},
    {"BROWN", BROWN},
    {"BROWN_LIGHT", BROWN_LIGHT},
    {"TAN", TAN},
    {"GREEN_DARK", GREEN_DARK},
    {"GREEN", GREEN},
    {"GREEN_MID", GREEN_MID},
    {"GREEN_LIGHT", GREEN_LIGHT},
    {"GREEN_PALE", GREEN_PALE},
    {"TEAL_DARK", TEAL_DARK},
    {"TEAL", TEAL},
    {"TEAL_LIGHT", TEAL_LIGHT},
    {"RED_DARK", RED_DARK},
    {"RED", RED},
    {"RED_LIGHT", RED_LIGHT},
    {"ORANGE", ORANGE},
    {"GOLD_DARK", GOLD_DARK},
    {"GOLD", GOLD},
    {"GOLD_LIGHT", GOLD_LIGHT},
    {"BLUE_DARK", BLUE_DARK},
    {"BLUE", BLUE},
    {"BLUE_LIGHT", BLUE_LIGHT},
    {"CYAN", CYAN},
    {"PURPLE_DARK", PURPLE_DARK},
    {"PURPLE", PURPLE},
    {"PURPLE_LIGHT", PURPLE_LIGHT},
    {"PINK", PINK},
    {"BONE_DARK", BONE_DARK},
    {"BONE", BONE},
    {"CLEAR", CLEAR},
    {"SHADOW", SHADOW},
    {"GLOW", GLOW},
    {"MIST", MIST},
}};

}  // namespace pal
}  // namespace art
