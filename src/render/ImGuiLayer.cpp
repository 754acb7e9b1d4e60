/*
 * Runs Dear ImGui on an SDL window with OpenGL and keeps a font atlas that grows on demand.
 * Requests for fonts and glyphs only record what is wanted and mark the atlas dirty; the next
 * begin_frame rebuilds it before the ImGui frame opens. A rebuild frees the old fonts, so an
 * ImFont pointer must be fetched again each frame and not kept. Wanted fonts and extra glyphs are
 * not dropped again, so each rebuild covers everything asked for so far.
 */
#include "render/ImGuiLayer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <tuple>

#include "runtime/Log.h"

namespace render {

namespace {

// Latin with the accents of French and Spanish, punctuation, currency,
// arrows and shapes, and Arabic with its presentation forms.
const ImWchar kRanges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0600, 0x06FF, 0x2000,
                           0x206F, 0x20A0, 0x20CF, 0x2190, 0x21FF, 0x25A0, 0x25FF,
                           0xFB50, 0xFDFF, 0xFE70, 0xFEFF, 0};

// Lists the search folders in order of priority: the environment override, then the user's fonts,
// then the system folders.
std::vector<std::filesystem::path> font_folders() {
    std::vector<std::filesystem::path> dirs;
    if (const char* d = std::getenv("SKYDUEL_FONT_DIR")) dirs.emplace_back(d);
    if (const char* home = std::getenv("HOME"))
        dirs.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    for (const char* d :
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/wqy",
          "/usr/share/fonts/truetype", "/usr/share/fonts", "/usr/local/share/fonts"})
        dirs.emplace_back(d);
    return dirs;
}

std::string strip_spaces(std::string s) {
    std::erase(s, ' ');
    return s;
}

// Decodes one UTF-8 sequence; bad bytes give U+FFFD.
unsigned decode(std::string_view s, std::size_t& i) {
    // The caller must pass i below s.size(). At least this one byte is consumed, which is what
    // lets a loop over bad text end.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. For E4 B8 AD this gives 4, then 0x138, then 0x4E2D.
    unsigned cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is decoded afresh as the start of the next
        // sequence.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

std::string ImGuiLayer::find_font_file(const std::string& family, const std::string& style) {
    std::vector<std::string> names;
    std::string base = strip_spaces(family);
    if (family == "WenQuanYi Micro Hei" || family == "WQY") {
        names = {"wqy-microhei.ttc"};
    } else {
        std::string s = strip_spaces(style);
        // DejaVu names its slanted sans faces Oblique and its slanted serif faces Italic, so the
        // style is translated for families without "Serif" in their name.
        if (s == "Italic" && base.find("Serif") == std::string::npos) s = "Oblique";
        if (s == "BoldItalic" && base.find("Serif") == std::string::npos) s = "BoldOblique";
        if (s.empty() || s == "Regular" || s == "Book") {
            names = {base + ".ttf"};
        } else {
            // The plain face is the fallback for a missing style: "DejaVu Sans" with "Bold" tries
            // DejaVuSans-Bold.ttf, then DejaVuSans.ttf.
            names = {base + "-" + s + ".ttf", base + ".ttf"};
        }
    }
    // Folders are the outer loop, so an earlier folder wins even when it holds just the plain
    // face. The error_code overload makes an unreadable folder count as a miss and not throw.
    for (const auto& dir : font_folders()) {
        for (const auto& n : names) {
            std::error_code ec;
            auto p = dir / n;
            if (std::filesystem::exists(p, ec)) return p.string();
        }
    }
    return "";
}

// The order matters: the context must exist before GetIO and the back ends, and the OpenGL back
// end must be running before build_atlas uploads its texture. The GL context has to be current on
// this thread.
ImGuiLayer::ImGuiLayer(SDL_Window* window, SDL_GLContext context) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the interface is kept between runs
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 4.0f;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context))
        throw std::runtime_error("cannot start the interface on the window");
    if (!ImGui_ImplOpenGL3_Init("#version 330 core"))
        throw std::runtime_error("cannot start the interface's OpenGL drawing");
    cjk_file_ = find_font_file("WenQuanYi Micro Hei", "Regular");
    wanted_.insert({"DejaVu Sans", "Regular", ""});
    wanted_.insert({"DejaVu Sans", "Bold", ""});
    build_atlas();
}

// Tears down in reverse order of construction, since both back ends keep their state in the ImGui
// context.
ImGuiLayer::~ImGuiLayer() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiLayer::need_glyphs(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned cp = decode(utf8, i);
        if (cp < 0x2E80 || cp > 0xFFFF) continue;  // the fixed ranges cover the rest
        if (cp >= 0xFB50 && cp <= 0xFEFF) continue;
        // Only a glyph not seen before dirties the atlas, so repeating the same text each frame
        // costs no rebuild. The glyph becomes drawable after the next begin_frame.
        if (extra_glyphs_.insert(static_cast<ImWchar>(cp)).second) atlas_dirty_ = true;
    }
}

ImFont* ImGuiLayer::font(const std::string& family, const std::string& style,
                         const std::string& file) {
    FontKey key{family.empty() ? "DejaVu Sans" : family, style.empty() ? "Regular" : style, file};
    auto found = fonts_.find(key);
    // A null entry marks a font that failed to load. It is already in wanted_, so the insert below
    // fails, the atlas stays clean and the default font is returned without a retry every frame.
    if (found != fonts_.end() && found->second) return found->second;
    if (wanted_.insert(key).second) atlas_dirty_ = true;
    return default_font_;
}

void ImGuiLayer::build_atlas() {
    ImGuiIO& io = ImGui::GetIO();
    // Frees every ImFont, so fonts_ is emptied with it and refilled below.
    io.Fonts->Clear();
    fonts_.clear();
    ranges_.assign(std::begin(kRanges), std::end(kRanges));
    cjk_ranges_.clear();
    // Punctuation of Chinese text and every glyph a text has asked for.
    cjk_ranges_.insert(cjk_ranges_.end(), {0x3000, 0x303F, 0xFF00, 0xFFEF});
    // Each extra glyph becomes a range of one, a {c, c} pair. The closing 0 ends the list for
    // ImGui.
    for (ImWchar c : extra_glyphs_) cjk_ranges_.insert(cjk_ranges_.end(), {c, c});
    cjk_ranges_.push_back(0);

    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    for (const FontKey& key : wanted_) {
        std::string path = key.file.empty() ? find_font_file(key.family, key.style) : key.file;
        if (path.empty()) {
            runtime::Log::warning("Font not found: " + key.family + " " + key.style);
            fonts_[key] = nullptr;
            continue;
        }
        // ImGui keeps the pointer to the ranges and not a copy, so neither range vector may change
        // until Build has run.
        ImFont* f = io.Fonts->AddFontFromFileTTF(path.c_str(), kBaseSize, &config, ranges_.data());
        if (!f) {
            runtime::Log::warning("Font cannot be read: " + path);
            fonts_[key] = nullptr;
            continue;
        }
        if (!cjk_file_.empty()) {
            ImFontConfig merge = config;
            // Merge mode adds glyphs to the font added last, so this must directly follow the font
            // it extends.
            merge.MergeMode = true;
            io.Fonts->AddFontFromFileTTF(cjk_file_.c_str(), kBaseSize, &merge, cjk_ranges_.data());
        }
        fonts_[key] = f;
    }
    // With no font loaded at all, ImGui's built-in one keeps Fonts[0] below valid.
    if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
    io.Fonts->Build();
    auto regular = fonts_.find(FontKey{"DejaVu Sans", "Regular", ""});
    default_font_ =
        regular != fonts_.end() && regular->second ? regular->second : io.Fonts->Fonts[0];
    io.FontDefault = default_font_;
    // The texture on the GPU still shows the old atlas, so it is replaced to match the new glyph
    // positions.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    atlas_dirty_ = false;
}

void ImGuiLayer::begin_frame() {
    // This has to come before NewFrame, because ImGui locks the atlas while a frame is open.
    if (atlas_dirty_) build_atlas();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void ImGuiLayer::end_frame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace render
