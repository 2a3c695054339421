"""Mock-ups of the installer window and the message box, composed from the
generated images roughly where the windows place them, over a mid-grey
"desktop" so that the shadows show. For judging the artwork only; nothing
here is embedded."""

import os

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TITLE_FONT = os.path.join(FONT_DIR, "FZFWZhuZiAOldMinchoB.ttf")
UI_FONT_CANDIDATES = [
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
]


def _font(path_list, size):
    for path in path_list:
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def _tinted(image, rgb, alpha=1.0):
    r, g, b, a = image.split()
    factor = [v / 255.0 for v in rgb]
    channels = [c.point(lambda v, f=f: int(v * f + 0.5)) for c, f in zip((r, g, b), factor)]
    a = a.point(lambda v: int(v * alpha + 0.5))
    return Image.merge("RGBA", (*channels, a))


def _paste(target, image, x, y, size=None):
    if size is not None and image.size != size:
        image = image.resize(size, Image.BILINEAR)
    target.alpha_composite(image, (int(x), int(y)))


def _text(target, xy, text, font, rgb, anchor="la"):
    layer = Image.new("RGBA", target.size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).text(xy, text, font=font, fill=tuple(rgb) + (255,), anchor=anchor)
    target.alpha_composite(layer)


def _button(target, image, x, y, label, font, rgb):
    _paste(target, image, x, y)
    w, h = image.size
    _text(target, (x + w / 2, y + h / 2), label, font, rgb, anchor="mm")


def installer(images, expanded, state, progress=0.42):
    height = 588 if expanded else 458
    window = Image.new("RGBA", (752, height), (0, 0, 0, 0))
    _paste(window, images["INSTALLER_BG_L" if expanded else "INSTALLER_BG"], 0, 0)
    ui14 = _font(UI_FONT_CANDIDATES, 14)
    ui18 = _font(UI_FONT_CANDIDATES, 18)
    ui20 = _font(UI_FONT_CANDIDATES, 20)
    title30 = _font([TITLE_FONT] + UI_FONT_CANDIDATES[1:], 30)
    stone = (192, 186, 175)
    if state == "options":
        _button(window, images["BTN1ST"], 229, 298, "立即安装", title30, (85, 65, 46))
        _paste(window, images["CHECK"], 46, 364)
        _text(window, (90, 374), "我已阅读并同意", ui14, stone)
        _text(window, (196, 374), "用户协议", ui14, (249, 232, 151))
        _text(window, (258, 374), "、", ui14, stone)
        _text(window, (270, 374), "隐私协议", ui14, (249, 232, 151))
        _paste(window, images["SHELVE_UP" if expanded else "SHELVE_DOWN"], 560, 368)
        _text(window, (600, 374), "自定义安装", ui14, stone)
        if expanded:
            _paste(window, images["CHECK_SEL"], 46, 418)
            _text(window, (90, 428), "创建桌面快捷方式", ui14, stone)
            _text(window, (50, 462), "选择安装路径：", ui14, (247, 252, 252))
            box = Image.new("RGBA", (524, 30), stone + (26,))
            _paste(window, box, 50, 488)
            _text(window, (56, 492), "C:\\Program Files\\SkarnLauncher", ui14, (247, 252, 252))
            _button(window, images["BTN3RD"], 586, 483, "更改", ui20, (92, 78, 63))
            _text(window, (50, 526), "所需空间: 153MB  剩余空间: 2048MB", ui14, (150, 150, 150))
    elif state == "installing":
        _text(window, (40, 406), f"安装中...  {int(progress * 100 + 0.5)}%", ui14, (247, 252, 252))
        bar_x, bar_y, bar_w, bar_h = 21, 422, 716, 16
        _paste(window, images["PROGRESS_BG"], bar_x, bar_y, (bar_w, bar_h))
        fill_w = int(bar_w * progress)
        crop = int(660 * progress)
        if fill_w > 0 and crop > 0:
            part = images["PROGRESS_FG"].crop((0, 0, crop, 16))
            _paste(window, part, bar_x, bar_y, (fill_w, bar_h))
        glow_left = fill_w - 32
        if glow_left > 0 and glow_left + 44 < bar_w:
            _paste(window, images["PROGRESS_EFF"], bar_x + glow_left, bar_y + 8 - 20)
    elif state == "finished":
        _text(window, (340, 310), "安装成功", ui18, (255, 255, 255))
        _button(window, images["BTN1ST"], 229, 340, "立即打开", title30, (85, 65, 46))
    _paste(window, images["WIN_MIN"], 652 + 5, 54 + 5)
    _paste(window, images["WIN_CLOSE"], 697 + 5, 54 + 5)
    return window


def message_box(images, single):
    box = Image.new("RGBA", (648, 340), (0, 0, 0, 0))
    _paste(box, images["MSGBOX_BG"], 0, 0)
    title28 = _font([TITLE_FONT] + UI_FONT_CANDIDATES[1:], 28)
    title30 = _font([TITLE_FONT] + UI_FONT_CANDIDATES[1:], 30)
    ui18 = _font(UI_FONT_CANDIDATES, 18)
    title = "提示"
    left, top, right, bottom = ImageDraw.Draw(box).textbbox((0, 0), title, font=title28)
    half = (right - left) / 2
    _text(box, (306, 54), title, title28, (179, 165, 137), anchor="mm")
    ornament = images["TITLEDEC"]
    _paste(box, ornament, 306 + half + 16, 50)
    _paste(box, ornament.transpose(Image.FLIP_LEFT_RIGHT), 306 - half - 16 - 180, 50)
    message = "安装失败，请尝试重试/修改安装路径/重新启动计算机。" if single else "是否退出安装？"
    _text(box, (57 + 252, 52 + 80), message, ui18, (207, 205, 198), anchor="mm")
    if single:
        _button(box, images["BTN2ND_OS"], 188, 206, "确定", title30, (85, 65, 46))
    else:
        _button(box, images["BTN2ND_WS"], 57, 206, "取消", title30, (85, 65, 46))
        _button(box, images["BTN2ND_OS"], 318, 206, "确定", title30, (85, 65, 46))
    _paste(box, images["WIN_CLOSE"], 562 + 5, 20 + 5)
    return box


def write_all(images, directory):
    os.makedirs(directory, exist_ok=True)
    desktop = (92, 98, 108, 255)
    shots = [
        ("installer_welcome.png", installer(images, False, "options")),
        ("installer_custom.png", installer(images, True, "options")),
        ("installer_progress.png", installer(images, False, "installing")),
        ("installer_finished.png", installer(images, False, "finished")),
        ("msgbox_one_button.png", message_box(images, True)),
        ("msgbox_two_buttons.png", message_box(images, False)),
    ]
    sheet = Image.new("RGBA", (752 * 2 + 60, 1106 + 340 + 20), desktop)
    positions = [(20, 20), (792, 20), (20, 628), (792, 628), (20, 1106), (792, 1106)]
    for (name, shot), position in zip(shots, positions):
        backdrop = Image.new("RGBA", shot.size, desktop)
        backdrop.alpha_composite(shot)
        backdrop.convert("RGB").save(os.path.join(directory, name))
        sheet.alpha_composite(shot, position)
    sheet.convert("RGB").save(os.path.join(directory, "preview_sheet.png"))
    print(f"previews in {directory}")
