#!/usr/bin/env python3
"""The chain of worlds: each world's theme and palette, read by the art generators (see README.md).

One row per world scene, in the order a player meets them. The generators draw every world from
the same recipes (backgrounds.py, photos.py); what differs is only this table: the
colours of each stage's sky, the world's motifs on the ground and in the air, its planet in space.

    python3 tools/art/worlds.py          # the palette the game's code reads, as a C++ table

Colours are "#rrggbb". Per world:
  camera    the colour behind the backgrounds (shows while they load or cross-fade)
  accent    the world's own colour (buttons, the photo's caption badge, highlights)
  platform  a tint for the platforms, multiplied onto their sprites (white: as drawn)
  text      the score and timer labels; outline: their edge
  stages    five skies, ground (stage 1) to space (stage 5): a list of gradient stops top to bottom
  ground    the motif along the bottom of stage 1; air: what floats at stage 2's edges
  clouds    how white the clouds are against the sky (0: none, as in space)
  bank      what fills the bottom of stage 2; night: what joins the stars of stage 4
  sun, moon, nebula, planet, ring: the lights of stages 3 to 5
"""
import sys

# Every stage keeps its calm middle band (y 380..640 of 960) for the platforms; the motifs live
# above and below it.
WORLDS = [
    dict(
        scene="TutorialWorld", theme="Training yard", seed=10, mirror=True,
        camera="#a6d8ee", accent="#ff9f1c", platform="#ffffff", text="#ffffff", outline="#1b2a49",
        ground="yard", air="kites",
        clouds=0.72, bank="clouds", night="none",
        stages=[
            ["#9fd3ee", "#c6e5ef", "#fbe8c6", "#ffe4ae"],
            ["#58a4de", "#84beea", "#b7ddf3"],
            ["#6a8ed0", "#a8b8e2", "#f5d6b0", "#ffe1a2"],
            ["#33497f", "#5e579f", "#b079a6", "#eba6a6"],
            ["#0d1630", "#16223f", "#1e2d4c"],
        ],
        sun="#fff1cf", moon="#fff1cf", nebula=["#3ddc97", "#4f86c6", "#ffd23f"],
        planet=["#a6f5d2", "#3ddc97", "#1a6f58"], ring=None,
    ),
    dict(
        # The first world: its pictures are the ones the game started with.
        scene="World1", theme="Meadow", seed=1, mirror=False,
        camera="#8fc3ea", accent="#3ddc97", platform="#ffffff", text="#ffffff", outline="#1b2a49",
        ground="meadow", air="birds",
        clouds=0.72, bank="clouds", night="none",
        stages=[
            ["#93bde8", "#c9c6ea", "#f7cdd2", "#ffe2b6"],
            ["#4f86c6", "#79a9de", "#a9d0f0"],
            ["#5b7cc4", "#a7a8d8", "#f2c9a8", "#ffd79a"],
            ["#2b3f78", "#5a4a9e", "#a86aa8", "#e39bb4"],
            ["#0c1328", "#141f3d", "#1b2a49"],
        ],
        sun="#fff1cf", moon="#fff1cf", nebula=["#8e5cf7", "#ff7eb6", "#4f86c6"],
        planet=["#ffcf9a", "#d97a6f", "#5e3a6e"], ring="#b3a6dc",
    ),
    dict(
        scene="World2", theme="Forest", seed=2, mirror=True,
        camera="#8fcfc0", accent="#7bc950", platform="#e4f6d6", text="#ffffff", outline="#163d2e",
        ground="forest", air="leaves",
        clouds=0.7, bank="canopy", night="fireflies",
        stages=[
            ["#8ccfc4", "#b9e0c8", "#e6efc0", "#f6ecb0"],
            ["#3f9fb0", "#6cc0c0", "#a8dcc8"],
            ["#4f80b0", "#8fb4c0", "#e0dca8", "#f4e098"],
            ["#1f3f5e", "#2f5a6e", "#5e8a7a", "#a8b87e"],
            ["#07161a", "#0e2428", "#143236"],
        ],
        sun="#fffbe0", moon="#f4ffe0", nebula=["#3ddc97", "#2ec4d6", "#c8f060"],
        planet=["#c8f0a0", "#5fb85a", "#1f5a4a"], ring=None,
    ),
    dict(
        scene="World3", theme="Desert", seed=3, mirror=False,
        camera="#f3c98e", accent="#ff9f1c", platform="#ffe9bc", text="#ffffff", outline="#5a2e1a",
        ground="desert", air="balloons",
        clouds=0.62, bank="clouds", night="none",
        stages=[
            ["#7ec0e6", "#c6d9d6", "#f9d8a6", "#ffc98a"],
            ["#5a9ed8", "#8cc0e0", "#e8d8b4"],
            ["#6c7fc0", "#c8a8c0", "#f6be8c", "#ffb070"],
            ["#3a2f6e", "#7a3f82", "#d0607a", "#f6986a"],
            ["#160f24", "#241634", "#342040"],
        ],
        sun="#fff6d8", moon="#ffd8a0", nebula=["#ff9f1c", "#ff6b6b", "#8e5cf7"],
        planet=["#ffd0a0", "#e0704a", "#7a2e2a"], ring="#f0c090",
    ),
    dict(
        scene="World4", theme="Seaside", seed=4, mirror=True,
        camera="#7cc8e8", accent="#2ec4d6", platform="#dcf6ff", text="#ffffff", outline="#123a5a",
        ground="coast", air="gulls",
        clouds=0.75, bank="clouds", night="none",
        stages=[
            ["#6ab8ea", "#a6d8ee", "#e4eee6", "#fff0d4"],
            ["#3a94d8", "#6cb8e8", "#a8dcf4"],
            ["#4a7cc8", "#8cb0e0", "#d8d4d8", "#f8dcb8"],
            ["#1f3a6e", "#34528e", "#6a6aa8", "#d088a8"],
            ["#081428", "#0c1e3a", "#122a4a"],
        ],
        sun="#fffaf0", moon="#f0f8ff", nebula=["#2ec4d6", "#4f86c6", "#b8f2ff"],
        planet=["#b8f2ff", "#3a94d8", "#1a3a7a"], ring=None,
    ),
    dict(
        scene="World5", theme="Snowy mountains", seed=5, mirror=False,
        camera="#b8d8f0", accent="#5fb8f0", platform="#eef6ff", text="#ffffff", outline="#1b3458",
        ground="snow", air="snowflakes",
        clouds=0.78, bank="peaks", night="aurora",
        stages=[
            ["#a8cdf0", "#cadcf2", "#e8ecf6", "#f6f2f4"],
            ["#6a9ede", "#94bce8", "#c8def4"],
            ["#5a7ac4", "#9cb0de", "#dcd0e4", "#f4dcd8"],
            ["#0f2444", "#1c3c5e", "#2a5a6e", "#4a8a86"],
            ["#070c1c", "#0c152c", "#121e3a"],
        ],
        sun="#ffffff", moon="#eaf6ff", nebula=["#5fe6c8", "#5fb8f0", "#b89cff"],
        planet=["#f0f8ff", "#a8c8e8", "#4a6a9e"], ring="#dcecff",
    ),
    dict(
        scene="World6", theme="Volcano", seed=6, mirror=True,
        camera="#8a5a6a", accent="#ff5a36", platform="#ffd4bc", text="#ffffff", outline="#2a0f14",
        ground="volcano", air="embers",
        clouds=0.22, bank="smoke", night="none",
        stages=[
            ["#5a4a6e", "#8a5a72", "#d07a6a", "#f0a060"],
            ["#4a3a5e", "#7a4e66", "#b06a64"],
            ["#3a3058", "#6a4068", "#c0586a", "#f08858"],
            ["#1a1024", "#3a1a34", "#6e2a3a", "#b0443a"],
            ["#0e0810", "#1a0e18", "#261420"],
        ],
        sun="#ffd0a0", moon="#ffb890", nebula=["#ff5a36", "#ff9f1c", "#8e2a5a"],
        planet=["#ffd23f", "#ff5a36", "#6a1a2a"], ring="#ff9a6a",
    ),
    dict(
        scene="World7", theme="City at night", seed=7, mirror=False,
        camera="#3a3a78", accent="#ffd23f", platform="#e6deff", text="#ffffff", outline="#140f30",
        ground="city", air="planes",
        clouds=0.16, bank="towers", night="none",
        stages=[
            ["#1e2456", "#3a3a7e", "#7a4e8e", "#c8688a"],
            ["#182050", "#2e3472", "#5a4a8a"],
            ["#141a44", "#2a2a64", "#6a4080", "#d0708a"],
            ["#0a0e2a", "#161c44", "#26285c", "#3e3670"],
            ["#05060f", "#0b0e20", "#12162e"],
        ],
        sun="#ffe8b0", moon="#fff4d8", nebula=["#ff7eb6", "#8e5cf7", "#2ec4d6"],
        planet=["#b8f2ff", "#4f86c6", "#243b6b"], ring="#ff9ec9",
    ),
    dict(
        scene="World8", theme="Outer space", seed=8, mirror=True,
        camera="#241a48", accent="#b89cff", platform="#e6deff", text="#ffffff", outline="#0f0a24",
        ground="moon", air="asteroids",
        clouds=0, bank="horizon", night="comet",
        stages=[
            ["#0e1030", "#1e1c4e", "#3a2e6a", "#5a4080"],
            ["#0c0e2a", "#1a1a46", "#2e2a5e"],
            ["#0a0a24", "#1a1640", "#3a2460", "#6a3a7a"],
            ["#080818", "#12102e", "#1e1640", "#2e1e52"],
            ["#030308", "#080814", "#0e0c20"],
        ],
        sun="#fff4e0", moon="#e8e4ff", nebula=["#b89cff", "#ff7eb6", "#2ec4d6"],
        planet=["#fff0b0", "#ffb050", "#a04a2a"], ring="#ffe0a0",
    ),
]

BY_SCENE = {w["scene"]: w for w in WORLDS}


def cpp_table():
    """The palette for the game's code: one row per world, colours as 0xRRGGBB."""
    h = lambda c: "0x" + c[1:]
    lines = [
        "// World, theme, camera, accent, platform tint, text, text outline.",
        "struct WorldPalette { std::string_view scene, theme; uint32_t camera, accent, platform, text, outline; };",
        "inline constexpr WorldPalette kWorldPalettes[] = {",
    ]
    for w in WORLDS:
        lines.append('    {"%s", "%s", %s, %s, %s, %s, %s},' % (
            w["scene"], w["theme"], h(w["camera"]), h(w["accent"]), h(w["platform"]), h(w["text"]), h(w["outline"])))
    lines.append("};")
    return "\n".join(lines)


if __name__ == "__main__":
    sys.stdout.write(cpp_table() + "\n")
