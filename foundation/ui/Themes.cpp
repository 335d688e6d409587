#include "foundation/ui/Themes.h"

#include <memory>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

quint8 CurrentThemeIndex = 0;

namespace
{

// The colours of one look, as 0xRRGGBB values; the remaining palette roles are derived from them.
struct ThemeColours {
    QRgb window, windowText, base, button, buttonText, highlight, highlightedText;
};

// Row 0 keeps the system style's palette; every other row is Fusion with these colours, chosen to
// recall the look its style name stands for, dark where ThemeIsDark is 1, all with readable contrast.
constexpr std::array<ThemeColours, ThemeCount> themeColours = {{
    {},                                                                     // Windows: the style's own palette
    {0x2d2a26, 0xece4da, 0x23201d, 0x3b3631, 0xf2ebe2, 0xe07b2a, 0x1a1208}, // Amakrits
    {0xece6f2, 0x2a1f38, 0xfbf9fd, 0xddd2ea, 0x2a1f38, 0x6e4a9e, 0xffffff}, // Amethyst Kamri
    {0x33373b, 0xe4eaee, 0x272a2d, 0x41464b, 0xeef3f6, 0x3fb8c8, 0x0c1a1d}, // Aqua Graphite
    {0xe3eaee, 0x1f2b33, 0xffffff, 0xcfdbe2, 0x1f2b33, 0x1f6f80, 0xffffff}, // Aqua Light Slate
    {0x2a2722, 0xf1e6c8, 0x1f1d19, 0x3b362d, 0xf5ebcf, 0xc9a227, 0x1a1505}, // Auric
    {0x202225, 0xe6e6e6, 0x17181a, 0x303236, 0xeeeeee, 0x4a90d9, 0x0b0b0b}, // Carbon
    {0x2f353b, 0xdfe6ec, 0x252a2f, 0x3c444c, 0xe8eef3, 0x708090, 0x0e1114}, // Charcoal Dark Slate
    {0x1c2a44, 0xe3ebf7, 0x14203a, 0x27395a, 0xeef3fb, 0x2f66c4, 0xffffff}, // Cobalt XEMedia
    {0xe2eff1, 0x14343a, 0xffffff, 0xc9e3e7, 0x14343a, 0x1b7f8c, 0xffffff}, // Cyan Dusk
    {0xd9eef2, 0x0f2a30, 0xf7fdfe, 0xbfe0e6, 0x0f2a30, 0x0d6472, 0xffffff}, // Cyan Night
    {0xe5efe9, 0x1b2e24, 0xffffff, 0xcfe3d7, 0x1b2e24, 0x1e7a4c, 0xffffff}, // Emerald Light Slate
    {0x262626, 0xf0f0f0, 0x1a1a1a, 0x3a3a3a, 0xffffff, 0x5aa0e6, 0x0a0a0a}, // Glossy
    {0x2e2e30, 0xece6d6, 0x222224, 0x3d3d40, 0xf3edde, 0xd4a84a, 0x1a1406}, // Golden Graphite
    {0xe8f0f6, 0x1c2a36, 0xffffff, 0xd3e2ee, 0x1c2a36, 0x2d6da3, 0xffffff}, // Iceberg Classico
    {0xeeeaf6, 0x2b2540, 0xffffff, 0xddd6ee, 0x2b2540, 0x6a58a8, 0xffffff}, // Lavender Classico
    {0xf3f3f3, 0x1e1e1e, 0xffffff, 0xe6e6e6, 0x1e1e1e, 0x2a6fdb, 0xffffff}, // Light
    {0xece9d8, 0x000000, 0xffffff, 0xf4f3ee, 0x000000, 0x316ac5, 0xffffff}, // Luna
    {0x111111, 0xf2f2f2, 0x000000, 0x2b2b2b, 0xffffff, 0x1ba1e2, 0x000000}, // Metropolis UI Black
    {0xdbe9f7, 0x0b2545, 0xffffff, 0xc3daf1, 0x0b2545, 0x1e5fa8, 0xffffff}, // Metropolis UI Blue
    {0x1f1f1f, 0xeaeaea, 0x141414, 0x333333, 0xf5f5f5, 0x8cbf26, 0x101010}, // Metropolis UI Dark
    {0xdff0e0, 0x123a17, 0xffffff, 0xc6e4c8, 0x123a17, 0x2b7a33, 0xffffff}, // Metropolis UI Green
    {0x1b1d21, 0xdde1e6, 0x121417, 0x2a2d33, 0xe8ebef, 0x5c6bc0, 0xffffff}, // Obsidian
    {0x2c2a2b, 0xeee4e6, 0x201e1f, 0x3c383a, 0xf4eaec, 0xc2334d, 0xffffff}, // Ruby Graphite
    {0xe4e9f4, 0x17223f, 0xffffff, 0xcdd7ec, 0x17223f, 0x2c4a9a, 0xffffff}, // Sapphire Kamri
    {0xe8e8ea, 0x202024, 0xffffff, 0xd8d8dc, 0x202024, 0x5a6472, 0xffffff}, // Silver
    {0xe4e7ea, 0x22282e, 0xffffff, 0xd0d6dc, 0x22282e, 0x4f6272, 0xffffff}, // Slate Classico
    {0xebe6e1, 0x2e2620, 0xfdfbf9, 0xdcd3ca, 0x2e2620, 0x7a5c48, 0xffffff}, // Smokey Quartz Kamri
    {0x252526, 0xf0f0f0, 0x1b1b1c, 0x38383a, 0xffffff, 0x0a6cbc, 0xffffff}, // TabletDark
    {0xe3eceb, 0x1d2b2a, 0xffffff, 0xcddcda, 0x1d2b2a, 0x1f7a74, 0xffffff}, // Turquoise Gray
}};

// The same colours with every role marked as set, so that the application palette takes them all
// instead of falling back to the platform's colours for roles a style left unmarked.
QPalette fullyResolved(const QPalette &source)
{
    QPalette palette;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            palette.setBrush(g, r, source.brush(g, r));
        }
    }
    return palette;
}

QColor blend(const QColor &a, const QColor &b, qreal towardsB)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * towardsB,
                            a.greenF() + (b.greenF() - a.greenF()) * towardsB,
                            a.blueF() + (b.blueF() - a.blueF()) * towardsB);
}

QPalette paletteFrom(const ThemeColours &c, bool dark)
{
    const QColor window(c.window), windowText(c.windowText), base(c.base), button(c.button), buttonText(c.buttonText),
        highlight(c.highlight), highlightedText(c.highlightedText);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, windowText);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, blend(base, windowText, 0.06));
    p.setColor(QPalette::Text, windowText);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, buttonText);
    p.setColor(QPalette::BrightText, dark ? QColor(Qt::white) : QColor(Qt::black));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, windowText);
    p.setColor(QPalette::PlaceholderText, blend(windowText, base, 0.45));
    p.setColor(QPalette::Link, dark ? highlight.lighter(130) : highlight.darker(115));
    p.setColor(QPalette::LinkVisited, blend(p.color(QPalette::Link), windowText, 0.3));
    p.setColor(QPalette::Light, button.lighter(dark ? 140 : 115));
    p.setColor(QPalette::Midlight, button.lighter(dark ? 120 : 107));
    p.setColor(QPalette::Mid, button.darker(dark ? 120 : 130));
    p.setColor(QPalette::Dark, button.darker(dark ? 150 : 170));
    p.setColor(QPalette::Shadow, dark ? QColor(0, 0, 0) : button.darker(300));

    // Disabled texts fade towards their background.
    p.setColor(QPalette::Disabled, QPalette::WindowText, blend(windowText, window, 0.5));
    p.setColor(QPalette::Disabled, QPalette::Text, blend(windowText, base, 0.5));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, blend(buttonText, button, 0.5));
    p.setColor(QPalette::Disabled, QPalette::Highlight, blend(highlight, window, 0.5));
    return p;
}

} // namespace

const std::array<ThemeRow, ThemeCount> &ThemeTable()
{
    static const std::array<ThemeRow, ThemeCount> table = {{
        {"Windows", QStringLiteral("ویندوز"), 0},
        {"Amakrits", QStringLiteral("پوسته 1"), 1},
        {"Amethyst Kamri", QStringLiteral("پوسته 2"), 0},
        {"Aqua Graphite", QStringLiteral("پوسته 3"), 1},
        {"Aqua Light Slate", QStringLiteral("پوسته 4"), 0},
        {"Auric", QStringLiteral("پوسته 5"), 1},
        {"Carbon", QStringLiteral("پوسته 6"), 1},
        {"Charcoal Dark Slate", QStringLiteral("پوسته 7"), 1},
        {"Cobalt XEMedia", QStringLiteral("پوسته 8"), 1},
        {"Cyan Dusk", QStringLiteral("پوسته 9"), 0},
        {"Cyan Night", QStringLiteral("پوسته 10"), 0},
        {"Emerald Light Slate", QStringLiteral("پوسته 11"), 0},
        {"Glossy", QStringLiteral("پوسته 12"), 1},
        {"Golden Graphite", QStringLiteral("پوسته 13"), 1},
        {"Iceberg Classico", QStringLiteral("پوسته 14"), 0},
        {"Lavender Classico", QStringLiteral("پوسته 15"), 0},
        {"Light", QStringLiteral("پوسته 16"), 0},
        {"Luna", QStringLiteral("پوسته 17"), 0},
        {"Metropolis UI Black", QStringLiteral("پوسته 18"), 1},
        {"Metropolis UI Blue", QStringLiteral("پوسته 19"), 0},
        {"Metropolis UI Dark", QStringLiteral("پوسته 20"), 1},
        {"Metropolis UI Green", QStringLiteral("پوسته 21"), 0},
        {"Obsidian", QStringLiteral("پوسته 22"), 1},
        {"Ruby Graphite", QStringLiteral("پوسته 23"), 1},
        {"Sapphire Kamri", QStringLiteral("پوسته 24"), 0},
        {"Silver", QStringLiteral("پوسته 25"), 0},
        {"Slate Classico", QStringLiteral("پوسته 26"), 0},
        {"Smokey Quartz Kamri", QStringLiteral("پوسته 27"), 0},
        {"TabletDark", QStringLiteral("پوسته 28"), 1},
        {"Turquoise Gray", QStringLiteral("پوسته 29"), 0},
    }};
    return table;
}

QPalette ThemePalette(int index)
{
    if (index < 0 || index >= ThemeCount)
        index = DefaultThemeIndex;
    if (index == 0) {
        const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Windows")));
        return fullyResolved(style ? style->standardPalette() : QPalette());
    }
    return paletteFrom(themeColours[index], ThemeTable()[index].ThemeIsDark == 1);
}

void ApplyTheme(int index)
{
    if (index < 0 || index >= ThemeCount)
        index = DefaultThemeIndex;
    // Setting the application's style and palette restyles every window at once, open ones included.
    QApplication::setStyle(QStyleFactory::create(index == 0 ? QStringLiteral("Windows") : QStringLiteral("Fusion")));
    QApplication::setPalette(ThemePalette(index));
    CurrentThemeIndex = quint8(index);
}

bool CurrentThemeIsDark()
{
    return ThemeTable()[CurrentThemeIndex].ThemeIsDark == 1;
}
