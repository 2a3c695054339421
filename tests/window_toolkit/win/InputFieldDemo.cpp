// Shows a text field holding a Chinese install path, either with a selection or
// with an input-method composition at the caret (made through IMM32 on the
// window's own input context), until a stop file appears or a time limit
// passes; a screenshot of the screen is then compared with what the frame should
// hold. Writes the screen points to check, one per line ("blue X Y", "white X Y"),
// to the points file.
// Usage: InputFieldDemo selection|composition SECONDS STOP_FILE POINTS_FILE
#include <cstdio>
#include <filesystem>
#include <string>

#include "ColorMatrixHelper.h"
#include "FontMgr.h"
#include "GdiTextMeasurer.h"
#include "InputField.h"
#include "RawImage.h"
#include "TestWindow.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Testing;

namespace {

RawImage* Flat(RectangleArea* area, int r, int g, int b) {
    RawImage* image = area->GetOrAddComponent<RawImage>();
    image->colorMatrix = ColorMatrixHelper::CreateColorMatrix(r, g, b, 1.0f);
    image->MatrixInvalid();
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        return 2;
    }
    const std::string mode = argv[1];
    const int seconds = std::atoi(argv[2]);
    const std::filesystem::path stopFile = argv[3];
    FILE* points = std::fopen(argv[4], "w");
    if (points == nullptr) {
        return 3;
    }

    auto window = TestWindow::Create(460, 120, L"SkarnFieldDemo");
    Flat(&window->rootArea, 40, 44, 52);
    // The field's frame: a slightly lighter band around it, as the installer draws one.
    Flat(window->rootArea.NewChild(24, 42, 412, 36), 64, 70, 84);
    InputField* field = window->rootArea.NewChild(30, 48, 400, 24)->GetOrAddComponent<InputField>();
    field->font = FontMgr::GetFont(14, "");
    field->colorMatrix = ColorMatrixHelper::CreateColorMatrix(247, 252, 252, 1.0f);
    field->MatrixInvalid();
    field->SetText(L"C:\\Program Files\\\x6E38\x620F\\Skarn\x542F\x52A8\x5668");
    window->ShowWindow();
    RECT screen{};
    ::GetWindowRect(window->Handle(), &screen);
    GdiTextMeasurer measurer(window->BufferGraphics(), field->font);
    const auto point = [&](const char* colour, int x, int y) {
        std::fprintf(points, "%s %ld %ld\n", colour, screen.left + x, screen.top + y);
    };

    if (mode == "selection") {
        // "游戏\Skarn" selected, with the field focused so that it looks in use.
        window->eventSystem.EnsureFocusOn(field);
        field->selectionAnchor = 17;
        field->selectionEnd = 25;
        field->caret = 25;
        const int x1 = field->GetTextWidth(measurer, 17);
        const int x2 = field->GetTextWidth(measurer, 25);
        point("blue", 30 + x1 + 1, 48 + 22);
        point("blue", 30 + x2 - 1, 48 + 22);
        point("blue", 30 + (x1 + x2) / 2, 48 + 23);
    } else {
        // A composition typed through the input method at the caret after "游戏\".
        window->eventSystem.EnsureFocusOn(field);
        field->caret = 20;
        const std::wstring pinyin = L"\x542F\x52A8";
        HIMC context = static_cast<HIMC>(field->imeContext.get());
        if (context == nullptr ||
            !::ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(pinyin.c_str()),
                                        static_cast<DWORD>(pinyin.size() * 2), nullptr, 0)) {
            std::fprintf(points, "no-input-method 0 0\n");
        }
        PumpPending();
        const int caretX = field->GetTextWidth(measurer, 20);
        const int width = InputField::GetStrWidth(measurer, field->composition, 0,
                                                  static_cast<int>(field->composition.size()));
        point("white", 30 + caretX + 2, 48 + 23);
        point("white", 30 + caretX + width - 2, 48 + 23);
        point("dark", 30 + caretX - 4, 48 + 23);
    }
    std::fclose(points);
    window->eventSystem.dirty = true;
    ::PostMessageW(window->Handle(), BaseWindow::WM_APP_REDRAW, 0, 0);

    ShowUntilStopped(seconds, stopFile);
    window->DestroyWindow();
    return 0;
}
