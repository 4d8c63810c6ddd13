/*
 * Turns string keys into Russian or English text for the game, using fixed tables compiled into
 * the program. A Lang object carries the current language code, and each lookup scans a table for
 * the key and then picks the column for that language, so a toggle shows up at the next lookup.
 * The single-string and list lookups call each other: text stored as a list is joined by the one,
 * and plain text is wrapped in a list by the other. An unknown key comes back as itself instead of
 * failing.
 */
#include "i18n.h"

#include <algorithm>

namespace vontrel {

namespace {

// The empty entry is a real line: it survives both lines() and the joined form as a blank row
// between the keys and the hints.
constexpr std::string_view CONTROLS_RU[] = {
    "WASD / стрелки — движение",
    "ЛКМ / пробел / J — удар",
    "Q / колесо / 1-3 — сменить оружие",
    "Удар мышью — в сторону курсора",
    "Esc / P — пауза",
    "F11 — полный экран",
    "",
    "Сердечки из врагов и камней лечат.",
    "Опыт за врагов повышает уровень,",
    "а между волнами — выбор улучшения.",
};

constexpr std::string_view CONTROLS_EN[] = {
    "WASD / arrows — move",
    "LMB / Space / J — attack",
    "Q / wheel / 1-3 — switch weapon",
    "Mouse attacks aim at the cursor",
    "Esc / P — pause",
    "F11 — fullscreen",
    "",
    "Hearts from enemies and rocks heal.",
    "Enemies give XP to level up,",
    "and you pick an upgrade between waves.",
};

}  // namespace

// Columns are positional, so swapping two strings still compiles but shows the wrong language.
// Names in braces must be spelled alike in both columns and match the names callers pass. The
// array size has to follow the rows: too many fail to compile, too few leave default rows at the
// end.
const std::array<TextRow, 41> TEXTS = {{
    // key          | ru                                  | en
    {"play", "Играть", "Play"},
    {"controls", "Управление", "Controls"},
    {"settings", "Настройки", "Settings"},
    {"quit", "Выход", "Quit"},
    {"back", "Назад", "Back"},
    {"resume", "Продолжить", "Resume"},
    {"to_menu", "В меню", "Main menu"},
    {"again", "Ещё раз", "Play again"},
    {"best", "Рекорд: {score}", "Best: {score}"},
    {"subtitle", "выживи 10 волн и победи самурая", "survive 10 waves and defeat the samurai"},
    {"music", "Музыка: {value}%", "Music: {value}%"},
    {"sounds", "Звуки: {value}%", "Sounds: {value}%"},
    {"language", "Язык: русский", "Language: English"},
    {"fullscreen", "Полный экран: {value}", "Fullscreen: {value}"},
    {"on", "вкл", "on"},
    {"off", "выкл", "off"},
    {"pause", "Пауза", "Paused"},
    {"wave", "Волна {n}/{total}", "Wave {n}/{total}"},
    {"wave_big", "Волна {n}", "Wave {n}"},
    {"boss_wave", "Финальная волна", "Final wave"},
    {"enemies_left", "Врагов: {n}", "Enemies: {n}"},
    {"wave_clear", "Волна пройдена!", "Wave cleared!"},
    {"choose", "Выбери улучшение", "Choose an upgrade"},
    {"choose_hint", "1, 2, 3 или клик", "1, 2, 3 or click"},
    {"level", "Ур. {n}", "Lv {n}"},
    {"level_up", "Новый уровень!", "Level up!"},
    {"game_over", "Вы погибли", "You died"},
    {"victory", "Победа!", "Victory!"},
    {"new_record", "Новый рекорд!", "New record!"},
    {"stat_wave", "Волна", "Wave"},
    {"stat_kills", "Врагов побеждено", "Enemies defeated"},
    {"stat_time", "Время", "Time"},
    {"stat_level", "Уровень", "Level"},
    {"stat_score", "Очки", "Score"},
    {"boss_name", "Красный самурай", "Red Samurai"},
    {"replay_marker", "повтор ×{speed}", "replay ×{speed}"},
    {"replay_paused", "повтор ×{speed}, пауза", "replay ×{speed}, paused"},
    {"replay_end", "конец повтора: Esc", "end of replay: Esc"},
    {"replay_diverged", "повтор разошёлся с записью: Esc", "the replay went astray: Esc"},
    {"controls_text", "", "", CONTROLS_RU, CONTROLS_EN},
    // Everything the game shows and plays is its own work; only the two fonts come from outside.
    {"credits", "Графика и звук: Vontrel; шрифты: Tiny5, Silkscreen (OFL)",
     "Art & sound: Vontrel; fonts: Tiny5, Silkscreen (OFL)"},
}};

// Both Russian columns come before both English ones, in the order upgrade() reads them by field
// name.
const std::array<UpgradeRow, 11> UPGRADES = {{
    // key       | ru title           | ru description              | en title        | en
    // description
    {"heart", "Крепкое сердце", "+1 сердце и лечение", "Strong heart", "+1 heart and heal"},
    {"damage", "Острое оружие", "+15% урона", "Sharp weapons", "+15% damage"},
    {"speed", "Лёгкие ноги", "+12% скорости", "Light feet", "+12% speed"},
    {"haste", "Быстрые руки", "удары на 12% чаще", "Quick hands", "attack 12% faster"},
    {"heal", "Перевязка", "полное лечение", "Bandage", "full heal"},
    {"reach", "Длинный замах", "+20% дальности удара", "Long swing", "+20% melee reach"},
    {"lance", "Копьё", "бьёт дальше и насквозь", "Lance", "longer, pierces enemies"},
    {"wand", "Магический посох", "стреляет по курсору", "Magic staff", "shoots at the cursor"},
    {"multishot", "Тройной заряд", "посох бьёт веером", "Triple shot", "staff fires a fan"},
    {"vampire", "Жажда боя", "шанс вылечиться за победу", "Battle thirst",
     "chance to heal on kill"},
    {"knockback", "Тяжёлая рука", "враги отлетают дальше", "Heavy hand", "enemies fly further"},
}};

namespace {

// Linear scan where the first match wins, so a repeated key would hide the later row. The pointer
// refers into the static table and must not be freed.
const TextRow* find_text(std::string_view key) {
    for (const TextRow& row : TEXTS)
        if (row.key == key) return &row;
    return nullptr;
}

}  // namespace

// A code that is not listed in LANGUAGES falls back to "ru".
Lang::Lang(std::string_view c)
    : code(std::find(LANGUAGES.begin(), LANGUAGES.end(), c) != LANGUAGES.end() ? c : "ru") {}

// Anything other than "ru" switches to "ru", so two calls restore either language.
void Lang::toggle() {
    code = code == "ru" ? "en" : "ru";
}

std::string Lang::operator()(std::string_view key) const {
    const TextRow* row = find_text(key);
    if (!row) return std::string(key);
    // The Russian list alone decides whether a row is multi-line, even in English, so a row needs
    // both lists filled or neither.
    if (!row->ru_lines.empty()) {
        std::string joined;
        // The separator is skipped while nothing has been joined yet; a blank entry further down
        // still adds its "\n", which keeps the empty row.
        for (const std::string& line : lines(key)) joined += (joined.empty() ? "" : "\n") + line;
        return joined;
    }
    return std::string(english() ? row->en : row->ru);
}

std::string Lang::operator()(std::string_view key, std::initializer_list<TextValue> values) const {
    const TextRow* row = find_text(key);
    // Unknown keys and multi-line rows go to the plain lookup, and their placeholders are not
    // filled.
    if (!row || !row->ru_lines.empty()) return (*this)(key);
    const std::string_view text = english() ? row->en : row->ru;
    // One pass over the text, so a value that itself holds braces is never filled again.
    std::string out;
    // With n = 3 and total = 10, "Wave {n}/{total}" copies "Wave ", finds '{' at 5 and '}' at 7,
    // appends "3", resumes at 8 and ends as "Wave 3/10".
    for (std::size_t i = 0; i < text.size();) {
        bool filled = false;
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view name = text.substr(i + 1, close - i - 1);
                // The first value with a matching name is used; later duplicates are ignored.
                for (const TextValue& v : values) {
                    if (v.name == name) {
                        out += v.value;
                        i = close + 1;
                        filled = true;
                        break;
                    }
                }
            }
        }
        // Also reached for a brace with no partner or an unmatched name: the '{' is copied as an
        // ordinary character and the rest follows, leaving the placeholder visible. Advancing here
        // is what keeps the loop moving.
        if (!filled) out += text[i++];
    }
    return out;
}

std::vector<std::string> Lang::lines(std::string_view key) const {
    const TextRow* row = find_text(key);
    // This test mirrors the one in the single-string lookup, which calls back here for multi-line
    // rows only; if the two disagreed, they could recurse without end.
    if (!row || row->ru_lines.empty()) return {(*this)(key)};
    const auto& source = english() ? row->en_lines : row->ru_lines;
    return std::vector<std::string>(source.begin(), source.end());
}

// Returns title and description as separate strings; an unknown key gives the key as title and an
// empty description.
std::pair<std::string, std::string> Lang::upgrade(std::string_view key) const {
    for (const UpgradeRow& row : UPGRADES) {
        if (row.key == key) {
            return english()
                       ? std::pair{std::string(row.en_title), std::string(row.en_description)}
                       : std::pair{std::string(row.ru_title), std::string(row.ru_description)};
        }
    }
    return {std::string(key), std::string()};
}

}  // namespace vontrel
