#!/usr/bin/env python3
"""Writes the scene files of the screens and pop-ups into assets/.

Run by hand after a change (python3 tools/screengen/screengen.py) and commit the output. The files
follow engine/scenefile/FORMAT.md: a JSON node tree in the 1080 x 1920 design space (y up) with
the timeline keyframes of its nodes. Every node name the screens look up and every frame they play
is fixed here; the pictures are those that tools/artgen draws.

  MainScene.csb   title menu: idle loop 0-30, menu panel 40-130, settings panel 135-170
  Credits.csb     credits pop-up, looped 0-120
  LevelScene.csb  level map: 60 pots "pot1".."pot60" in the tall scroll view "mainscroll"
  levelinfo.csb   level briefing, played once 0-40
  store2.csb      store, played once 0-30
  Alert.csb       the store's purchase alert, played once 0-90
  buycoins.csb    coin pop-up, played once 0-24
  buylives.csb    life pop-up, played once 0-24
  Confirm.csb     a yes/no question over a screen, played once 0-24
"""

import json
import math
import os
import sys

W, H = 1080, 1920
TITLE_FONT = "fonts/title.fnt"
HUD_FONT = "fonts/hud.fnt"
TEXT_FONT = "fonts/text.fnt"
TTF = "DejaVuSans.ttf"

LEVELS = 60
POT_SPACING = 250  # vertical distance between two pots on the map
POT_FIRST_Y = 260
MAP_TILES = 8  # copies of the 1920-high tablecloth stacked in the map
MAP_HEIGHT = MAP_TILES * H
MAP_TOP_BAR = 180  # the band at the top of the map that holds the balances and the exit button


def node(kind, name=None, children=None, frames=None, **props):
    n = {"kind": kind}
    if name is not None:
        n["name"] = name
    n.update(props)
    if children:
        n["children"] = children
    if frames:
        n["frames"] = frames
    return n


def sprite(name, image, x, y, **props):
    return node("Sprite", name, image=image, x=x, y=y, **props)


def button(name, image, x, y, **props):
    pressed = image[:-4] + "_pressed.png" if image.startswith("ui/button_") else image
    return node("Button", name, image=image, pressedImage=pressed, x=x, y=y, **props)


def label(name, font, text, x, y, **props):
    return node("BitmapLabel", name, font=font, text=text, x=x, y=y, **props)


def key(frame, **props):
    k = {"frame": frame}
    k.update(props)
    return k


def scene(duration, root, speed=1.0):
    return {"version": 1, "duration": duration, "speed": speed, "root": root}


def dim(name, children=None, frames=None):
    """A full-screen see-through cover that takes the touches meant for the screen below."""
    return node("ImageView", name, image="ui/dim.png", x=W / 2, y=H / 2, width=W, height=H,
                touchEnabled=True, children=children, frames=frames)


# ---- title menu --------------------------------------------------------------------------------

def main_scene():
    menu_x = 130
    pulse = [key(0, scale=1.0), key(15, scale=1.08), key(30, scale=1.0)]
    children = [
        sprite("background", "ui/menu_background.png", W / 2, H / 2),
        sprite("title", "ui/title.png", W / 2, 1480,
               frames=[key(0, y=1480), key(15, y=1496), key(30, y=1480)]),
        button("startbtn", "ui/button_play.png", W / 2, 860, frames=pulse),
        # Shown only where a later layout wants them; building hides them.
        button("leaderboardbtn", "ui/button_leaderboard.png", 330, 560),
        button("storebtn", "ui/button_store.png", 750, 560),
        button("facebookbtn", "ui/button_facebook.png", 360, 200),
        button("twitterbtn", "ui/button_twitter.png", 540, 200),
        button("more_games_button", "ui/button_more_games.png", 720, 200),
        # The menu panel rises from below the screen over frames 40-130; 40 is the closed pose.
        button("settingsbtn", "ui/button_settings.png", menu_x, -200,
               frames=[key(40, y=-200), key(85, y=345), key(100, y=320)]),
        button("INFOBTN", "ui/button_info.png", menu_x, -200,
               frames=[key(40, y=-200), key(70, y=-200), key(115, y=525), key(130, y=500)]),
        # The settings panel slides in from the left over frames 135-170; 135 is the closed pose.
        button("SOUNDBTN", "ui/button_sound_on.png", -200, 320,
               frames=[key(135, x=-200), key(160, x=330), key(170, x=310)]),
        button("SOUNDOFFBTN", "ui/button_sound_off.png", -200, 320,
               frames=[key(135, x=-200), key(160, x=330), key(170, x=310)]),
        button("menubtn", "ui/button_menu.png", menu_x, 130,
               frames=[key(40, rotation=0), key(130, rotation=180)]),
    ]
    return scene(170, node("Node", "root", children))


# ---- credits -----------------------------------------------------------------------------------

def credits():
    pw, ph = 980, 1280
    lines = ["Kolbaro, a bubble kitchen", "made by the Vorlix team:", "code, pictures and sounds.",
             "Thank you for playing!"]
    texts = [label("line%d" % (i + 1), TEXT_FONT, text, pw / 2, 420 - i * 70)
             for i, text in enumerate(lines)]
    main_bg = sprite("main_bg", "ui/panel.png", W / 2, H / 2, children=[
        sprite("ribbon", "ui/ribbon.png", pw / 2, ph - 80),
        label("title", TITLE_FONT, "Credits", pw / 2, ph - 65,
              frames=[key(0, scale=1.0), key(60, scale=1.08), key(120, scale=1.0)]),
        sprite("cook", "cook.png", pw / 2, 780, scale=0.8,
               frames=[key(0, rotation=-4), key(60, rotation=4), key(120, rotation=-4)]),
        *texts,
        button("close_button", "ui/button_close.png", pw - 90, ph - 80),
    ])
    return scene(120, node("Node", "root", [dim("dim"), main_bg]))


# ---- level map ---------------------------------------------------------------------------------

def pot_position(level):
    """The winding road of pots from the bottom of the map to its top."""
    x = W / 2 + 290 * math.sin((level - 1) * 0.85)
    y = POT_FIRST_Y + (level - 1) * POT_SPACING
    return round(x), y


def level_scene():
    # Each tile a little taller than its place, so that no seam shows between two at any scale.
    inside = [sprite("background%d" % (k + 1), "map/background.png", W / 2, H / 2 + k * H,
                     scaleY=(H + 4) / H) for k in range(MAP_TILES)]
    for level in range(1, LEVELS):
        (x0, y0), (x1, y1) = pot_position(level), pot_position(level + 1)
        for step in (1, 2):
            t = step / 3
            inside.append(sprite("trail%d_%d" % (level, step), "ui/page_dot_active.png",
                                 round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t)))
    for level in range(1, LEVELS + 1):
        x, y = pot_position(level)
        inside.append(sprite("pot%d" % level, "map/levelpot.png", x, y, children=[
            label("number", HUD_FONT, str(level), 100, 24)]))
    # The view ends below the top bar, so that no pot ever scrolls under the balances or the
    # exit button: it shows the pots only inside itself.
    scroll = node("ScrollView", "mainscroll", inside, x=0, y=0, width=W, height=H - MAP_TOP_BAR,
                  innerWidth=W, innerHeight=MAP_HEIGHT, direction="vertical")
    top = H - 90
    hud = node("Node", "hud", [
        sprite("coin_box", "ui/hud_box.png", 380, top),
        sprite("coin_icon", "ui/icon_coin.png", 270, top, scale=0.7),
        label("coin_label", HUD_FONT, "0", 400, top),
        button("more_coin_button", "ui/button_plus.png", 520, top),
        sprite("live_box", "ui/hud_box.png", 760, top),
        sprite("live_icon", "ui/icon_heart.png", 650, top, scale=0.7),
        label("live_label", HUD_FONT, "0", 780, top),
        button("more_live_button", "ui/button_plus.png", 900, top),
        # Back to the level to play, wherever the map was scrolled.
        button("current_button", "ui/button_play.png", 960, top, scale=0.55),
    ], x=0, y=0)
    exit_button = button("exitbutton", "ui/button_back.png", 100, top)
    bar = sprite("top_bar", "ui/hud_bar.png", W / 2, H - MAP_TOP_BAR / 2,
                 scaleY=MAP_TOP_BAR / 150)
    return scene(0, node("Node", "root", [scroll, bar, hud, exit_button]))


# ---- level briefing ----------------------------------------------------------------------------

def level_info():
    pw, ph = 1020, 1360
    panel = sprite("blue transparent bg", "ui/panel_blue.png", W / 2, 980, children=[
        sprite("ribbon", "ui/ribbon.png", pw / 2, ph - 70),
        label("level1txt", TITLE_FONT, "Level 1", pw / 2, ph - 55),
        # The texts stand in the right column, clear of the cook on the left (feet on tula_node,
        # up to 1240 high at the briefing's scale) and of the title's ribbon, above the power-up
        # buttons; the briefing wraps them and shrinks their font to fit their boxes.
        node("Text", "description_label", text="", font=TTF, fontSize=44, x=760, y=975,
             width=440, height=250),
        # The level's three star targets: a star each, with the score it takes under it.
        node("Node", "star_targets", x=760, y=1170, children=[
            c for k in range(3) for c in (
                sprite("target_star%d" % (k + 1), "ui/star_full.png", 120 * (k - 1), 30,
                       scale=0.3),
                label("target%d" % (k + 1), HUD_FONT, "0", 120 * (k - 1), -22, scale=0.5))]),
        label("description", HUD_FONT, "", 760, 710, width=440, height=240),
        node("Node", "tula_node", x=250, y=40),
        sprite("storemulticoloredbubble", "ui/store_rainbow.png", 640, 425, scale=0.45),
        sprite("storemulticoloredbubble_Copy", "ui/store_bomb.png", 880, 425, scale=0.45),
        label("selecttext", HUD_FONT, "Take a power-up", 760, 540, scale=0.75),
        # Each power-up button shows how many the player owns on its badge.
        button("multicoloredbtn", "ui/button_rainbow.png", 640, 425, children=[
            sprite("blank", "ui/badge.png", 150, 160),
            label("amount", HUD_FONT, "0", 150, 160, scale=0.7)]),
        button("explosionbtn", "ui/button_bomb.png", 880, 425, children=[
            sprite("blank", "ui/badge.png", 150, 160),
            label("amount", HUD_FONT, "0", 150, 160, scale=0.7)]),
        button("leaderboard_button", "ui/button_leaderboard.png", 760, 425),
        button("playbtn", "ui/button_green.png", 760, 220, text="Play", font=HUD_FONT,
               fontSize=48),
        button("exitbtn", "ui/button_close.png", pw - 70, ph - 70),
    ], frames=[key(0, y=2900), key(24, y=960), key(32, y=990), key(40, y=980)])
    return scene(40, node("Node", "root", [
        sprite("background", "map/background.png", W / 2, H / 2), panel]))


# ---- store -------------------------------------------------------------------------------------

def store():
    pw, ph = 980, 1280
    top = H - 100

    def offer(prefix, picture, title, x):
        return [
            sprite(prefix + "_picture", picture, x, 800, scale=0.9),
            label(prefix + "_name", TEXT_FONT, title, x, 590),
            # How many the player owns, filled in by the store.
            label(prefix + "_owned", TEXT_FONT, "", x, 530, scale=0.8),
            button(prefix + "_button", "ui/button_green.png", x, 440, scale=0.95,
                   text="10000", font=HUD_FONT, fontSize=48),
            sprite(prefix + "_coin", "ui/icon_coin.png", x - 150, 440, scale=0.6),
        ]

    main_child = sprite("main_child", "ui/panel.png", W / 2, 840, children=[
        sprite("ribbon", "ui/ribbon.png", pw / 2, ph - 80),
        label("title", TITLE_FONT, "Store", pw / 2, ph - 65),
        *offer("rainbow", "ui/store_rainbow.png", "Rainbow bubble", 255),
        *offer("bomb", "ui/store_bomb.png", "Bomb bubble", 725),
        label("hint", TEXT_FONT, "Power-ups wait in your shooter.", pw / 2, 200),
        button("cancelbtn", "ui/button_close.png", pw - 90, ph - 80),
    ], frames=[key(0, scale=0.3), key(20, scale=1.05), key(30, scale=1.0)])
    main_panel = node("Node", "main_panel", [main_child], x=0, y=0, width=W, height=1700)
    pageview = node("PageView", "pageview", [main_panel], x=0, y=0, width=W, height=1700)
    header = [
        sprite("coin_box", "ui/hud_box.png", 300, top),
        sprite("coin_icon", "ui/icon_coin.png", 190, top, scale=0.7),
        label("coinnotxt", HUD_FONT, "0", 320, top),
        button("BUYCOINSTN", "ui/button_plus.png", 440, top),
        sprite("heart_box", "ui/hud_box.png", 780, top),
        sprite("heart_icon", "ui/icon_heart.png", 670, top, scale=0.7),
        label("heartnotxt", HUD_FONT, "0", 800, top),
    ]
    return scene(30, node("Node", "root", [
        sprite("background", "ui/menu_background.png", W / 2, H / 2), pageview, *header]))


def alert():
    board = sprite("board", "ui/alert_board.png", W / 2, 1000, children=[
        # The message wraps within the board's dark middle and shrinks to fit it.
        label("alert_label", HUD_FONT, "", 360, 120, width=600, height=170),
    ], frames=[key(0, scale=0.2, y=1000, visible=True), key(10, scale=1.1), key(16, scale=1.0),
               key(70, y=1000), key(90, y=1150, visible=False)])
    return scene(90, node("Node", "root", [board]))


# ---- coin and life pop-ups ---------------------------------------------------------------------

def pop_up(title, picture, text, close_name):
    pw, ph = 880, 640
    grow = [key(0, scale=0.3), key(16, scale=1.05), key(24, scale=1.0)]
    panel = sprite("panel", "ui/panel_small.png", W / 2, H / 2, children=[
        sprite("ribbon", "ui/ribbon.png", pw / 2, ph - 40),
        label("title", TITLE_FONT, title, pw / 2, ph - 25),
        sprite("picture", picture, pw / 2, 330),
        label("info", TEXT_FONT, text, pw / 2, 120),
    ], frames=grow)
    close = button(close_name, "ui/button_close.png", W / 2 + pw / 2 - 70, H / 2 + ph / 2 - 40,
                   frames=grow)
    cover = dim("transparentbg1", [panel, close],
                frames=[key(0, opacity=0), key(12, opacity=255)])
    return scene(24, node("Node", "root", [cover]))


def confirm():
    pw, ph = 880, 640
    grow = [key(0, scale=0.3), key(16, scale=1.05), key(24, scale=1.0)]
    panel = sprite("panel", "ui/panel_small.png", W / 2, H / 2, children=[
        label("question", TEXT_FONT, "", pw / 2, 400, width=760, height=200),
        button("yes_button", "ui/button_green.png", 230, 150, scale=0.8, text="Yes",
               font=HUD_FONT, fontSize=48),
        button("no_button", "ui/button_red.png", 650, 150, scale=0.8, text="No", font=HUD_FONT,
               fontSize=48),
    ], frames=grow)
    cover = dim("dim", [panel], frames=[key(0, opacity=0), key(12, opacity=255)])
    return scene(24, node("Node", "root", [cover]))


FILES = {
    "MainScene.csb": main_scene,
    "Credits.csb": credits,
    "LevelScene.csb": level_scene,
    "levelinfo.csb": level_info,
    "store2.csb": store,
    "Alert.csb": alert,
    "buycoins.csb": lambda: pop_up("Coins", "ui/coin_pack.png", "More coins are on their way.",
                                   "Button_39"),
    "buylives.csb": lambda: pop_up("Lives", "ui/heart_pack.png", "More lives are on their way.",
                                   "cancelbtn"),
    "Confirm.csb": confirm,
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(root)
    for name, build in FILES.items():
        path = os.path.join(out, name)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(build(), f, indent=1)
            f.write("\n")
        print("screengen: wrote", path)


if __name__ == "__main__":
    main()
