#include "view/i18n.h"

#include <algorithm>
#include <tuple>

#include "rules/upgrades.h"

namespace vontrel {

namespace {

// The advice under the keys on the controls screen.
constexpr std::string_view TIPS_RU[] = {
    "Сердечки из врагов и камней лечат.",
    "Опыт за врагов повышает уровень,",
    "а между волнами — выбор улучшения.",
};

constexpr std::string_view TIPS_EN[] = {
    "Hearts from enemies and rocks heal.",
    "Enemies give XP to level up,",
    "and you pick an upgrade between waves.",
};

}  // namespace

const std::array<TextRow, 237> TEXTS = {{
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
    {"turn_device", "Поверни устройство боком", "Turn your device sideways"},
    {"wave", "Волна {n}/{total}", "Wave {n}/{total}"},
    {"wave_big", "Волна {n}", "Wave {n}"},
    {"boss_wave", "Финальная волна", "Final wave"},
    {"enemies_left", "Врагов: {n}", "Enemies: {n}"},
    {"wave_clear", "Волна пройдена!", "Wave cleared!"},
    {"choose", "Выбери улучшение", "Choose an upgrade"},
    {"choose_hint", "1, 2, 3, {arrows} и {enter} или клик",
     "1, 2, 3, {arrows} and {enter} or click"},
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
    {"replay_end", "конец повтора: {back}", "end of replay: {back}"},
    {"replay_diverged", "повтор разошёлся с записью: {back}", "the replay went astray: {back}"},
    // The controls screen, filled with the keys bound now.
    {"controls_move", "{keys} — движение", "{keys} — move"},
    {"controls_arrows", "стрелки", "arrows"},
    {"controls_attack", "ЛКМ / {keys} — удар", "LMB / {keys} — attack"},
    {"controls_switch", "{keys} — сменить оружие", "{keys} — switch weapon"},
    {"controls_wheel", "колесо", "wheel"},
    {"controls_previous", "{keys} — предыдущее оружие", "{keys} — previous weapon"},
    {"controls_aim", "Удар мышью — в сторону курсора", "Mouse attacks aim at the cursor"},
    {"controls_pause", "{keys} — пауза", "{keys} — pause"},
    {"controls_fullscreen", "F11 — полный экран", "F11 — fullscreen"},
    {"controls_tips", "", "", TIPS_RU, TIPS_EN},
    // The accessibility page.
    {"accessibility", "Доступность", "Accessibility"},
    {"shake", "Тряска экрана: {value}", "Screen shake: {value}"},
    {"shake_full", "полная", "full"},
    {"shake_reduced", "слабая", "reduced"},
    {"shake_off", "выкл", "off"},
    {"flashes", "Вспышки: {value}", "Flashes: {value}"},
    {"flashes_full", "полные", "full"},
    {"flashes_reduced", "мягкие", "reduced"},
    {"auto_attack", "Автоатака: {value}", "Auto-attack: {value}"},
    {"scaling", "Масштаб: {value}", "Scaling: {value}"},
    {"scaling_fit", "по окну", "fit"},
    {"scaling_whole", "целые пиксели", "whole pixels"},
    {"keys", "Клавиши…", "Keys…"},
    // The rebinding screen.
    {"keys_title", "Клавиши", "Keys"},
    {"action_up", "Вверх", "Up"},
    {"action_down", "Вниз", "Down"},
    {"action_left", "Влево", "Left"},
    {"action_right", "Вправо", "Right"},
    {"action_attack", "Удар", "Attack"},
    {"action_next", "Следующее оружие", "Next weapon"},
    {"action_previous", "Предыдущее оружие", "Previous weapon"},
    {"action_slot_1", "Оружие 1", "Weapon 1"},
    {"action_slot_2", "Оружие 2", "Weapon 2"},
    {"action_slot_3", "Оружие 3", "Weapon 3"},
    {"action_pause", "Пауза", "Pause"},
    {"keys_reset", "Сбросить", "Reset to defaults"},
    {"keys_empty", "—", "—"},
    {"keys_hint", "{bind} — назначить, {clear} — убрать", "{bind}: bind, {clear}: clear"},
    {"keys_wait", "Нажми клавишу: {action} ({cancel} — отмена)",
     "Press a key: {action} ({cancel} cancels)"},
    {"keys_bound", "{action}: {key}", "{action}: {key}"},
    {"keys_moved", "{key} снята с действия «{from}»", "{key} was taken from {from}"},
    {"keys_fixed", "{key} занята игрой", "{key} is kept by the game"},
    {"keys_last", "{action}: нужна хотя бы одна клавиша", "{action} needs at least one key"},
    {"keys_reset_done", "Клавиши как в начале", "Keys are back to the defaults"},
    // Key names the interface words itself; every other key shows the layout's own name.
    {"key_Space", "пробел", "Space"},
    {"key_Up", "стрелка вверх", "Up arrow"},
    {"key_Down", "стрелка вниз", "Down arrow"},
    {"key_Left", "стрелка влево", "Left arrow"},
    {"key_Right", "стрелка вправо", "Right arrow"},
    // After the match: the details screen, the records screen and `vontrel --history`.
    {"details", "Подробнее", "Details"},
    {"records", "Рекорды", "Records"},
    {"records_best", "Лучшие", "Best"},
    {"records_latest", "Последние", "Latest"},
    {"records_empty", "Здесь появятся твои забеги: сыграй первый!",
     "Your runs will show here: go and play one!"},
    {"column_date", "Дата", "Date"},
    {"column_result", "Итог", "Result"},
    {"column_kills", "Врагов", "Kills"},
    {"column_replay", "Повтор", "Replay"},
    {"result_victory", "победа", "victory"},
    {"result_dead", "гибель", "died"},
    {"details_dealt", "Урон по врагам", "Damage dealt"},
    {"details_kills", "Побеждено", "Defeated"},
    {"details_taken", "Получено урона", "Damage taken"},
    {"details_waves", "Волны", "Waves"},
    {"details_seeds", "зёрна {seed} / {ambient}", "seeds {seed} / {ambient}"},
    {"hurt_slime", "Слизень", "Slime"},
    {"hurt_bat", "Летучая мышь", "Bat"},
    {"hurt_ninja", "Ниндзя", "Ninja"},
    {"hurt_skeleton", "Скелет", "Skeleton"},
    {"hurt_cyclop", "Циклоп", "Cyclops"},
    {"hurt_boss", "Самурай", "Samurai"},
    {"hurt_skeleton_shuriken", "Сюрикен скелета", "Skeleton's shuriken"},
    {"hurt_boss_slash", "Удар самурая", "Samurai's slash"},
    {"hurt_boss_dash", "Рывок самурая", "Samurai's dash"},
    {"hurt_boss_shuriken", "Сюрикены самурая", "Samurai's shuriken"},
    {"watch", "Смотреть повтор", "Watch replay"},
    {"download", "Скачать повтор", "Download replay"},
    {"history_empty", "История забегов пуста.", "No runs kept yet."},
    {"history_damaged", "Пропущено повреждённых строк: {n}", "Damaged lines skipped: {n}"},
    // Everything the game shows and plays is its own work; only the two fonts come from outside.
    {"credits", "Графика и звук: Vontrel; шрифты: Tiny5, Silkscreen (OFL)",
     "Art & sound: Vontrel; fonts: Tiny5, Silkscreen (OFL)"},
    // The rest of the named keys of a full keyboard, under the names the layout gives them;
    // with the five above, every key that is not a letter, digit or sign of the layout (those
    // and F1 to F12 read the same in both languages).
    {"key_Return", "Enter", "Enter"},
    {"key_Escape", "Esc", "Esc"},
    {"key_Backspace", "Backspace", "Backspace"},
    {"key_Tab", "Tab", "Tab"},
    {"key_CapsLock", "Caps Lock", "Caps Lock"},
    {"key_PrintScreen", "Print Screen", "Print Screen"},
    {"key_ScrollLock", "Scroll Lock", "Scroll Lock"},
    {"key_Pause", "Pause", "Pause"},
    {"key_Insert", "Insert", "Insert"},
    {"key_Home", "Home", "Home"},
    {"key_PageUp", "Page Up", "Page Up"},
    {"key_Delete", "Delete", "Delete"},
    {"key_End", "End", "End"},
    {"key_PageDown", "Page Down", "Page Down"},
    {"key_Numlock", "Num Lock", "Num Lock"},
    {"key_Application", "меню", "Menu"},
    {"key_Left Ctrl", "левый Ctrl", "Left Ctrl"},
    {"key_Left Shift", "левый Shift", "Left Shift"},
    {"key_Left Alt", "левый Alt", "Left Alt"},
    {"key_Left GUI", "левый Win", "Left Win"},
    {"key_Right Ctrl", "правый Ctrl", "Right Ctrl"},
    {"key_Right Shift", "правый Shift", "Right Shift"},
    {"key_Right Alt", "правый Alt", "Right Alt"},
    {"key_Right GUI", "правый Win", "Right Win"},
    {"key_Keypad /", "цифр. /", "Keypad /"},
    {"key_Keypad *", "цифр. *", "Keypad *"},
    {"key_Keypad -", "цифр. -", "Keypad -"},
    {"key_Keypad +", "цифр. +", "Keypad +"},
    {"key_Keypad Enter", "цифр. Enter", "Keypad Enter"},
    {"key_Keypad 1", "цифр. 1", "Keypad 1"},
    {"key_Keypad 2", "цифр. 2", "Keypad 2"},
    {"key_Keypad 3", "цифр. 3", "Keypad 3"},
    {"key_Keypad 4", "цифр. 4", "Keypad 4"},
    {"key_Keypad 5", "цифр. 5", "Keypad 5"},
    {"key_Keypad 6", "цифр. 6", "Keypad 6"},
    {"key_Keypad 7", "цифр. 7", "Keypad 7"},
    {"key_Keypad 8", "цифр. 8", "Keypad 8"},
    {"key_Keypad 9", "цифр. 9", "Keypad 9"},
    {"key_Keypad 0", "цифр. 0", "Keypad 0"},
    {"key_Keypad .", "цифр. .", "Keypad ."},
    // The line under the details' panels, the hearts won back drawn after "healed".
    {"details_hearts", "Сердечек: {n}", "Hearts: {n}"},
    {"details_healed", "Вылечено:", "Healed:"},
    {"details_peak", "Больше всего врагов: {n}", "Most foes at once: {n}"},
    // Leaving a match from the pause menu, the sound switched off, and the hints of the screens
    // that had none.
    {"leave_question", "Выйти из матча? Прогресс будет потерян",
     "Leave the match? Progress is lost"},
    {"leave_no", "Нет", "No"},
    {"leave_yes", "Да, выйти", "Yes, leave"},
    {"muted_row", "{row} (без звука)", "{row} (muted)"},
    {"controls_mute", "{key} — выключить или включить звук", "{key} — mute or unmute"},
    {"records_hint", "{arrows} — вкладки и забеги, {enter} или клик — подробности",
     "{arrows} — tabs and runs, {enter} or a click — details"},
    {"replay_keys", "{pause} — пауза, {arrows} — скорость, {back} — выход",
     "{pause} — pause, {arrows} — speed, {back} — leave"},
    // Danger tiers: the picker, each tier's added rule, and endless waves after a victory.
    {"tier_title", "Уровень опасности", "Danger tier"},
    {"tier_row", "Уровень {n}", "Tier {n}"},
    {"tier_row_locked", "Уровень {n} (закрыт)", "Tier {n} (locked)"},
    {"tier_locked", "Откроется победой на уровне {n}", "Win tier {n} to unlock"},
    {"tier_adds", "и всё, что ниже", "and everything below"},
    {"tier_rule_0", "Десять волн, как всегда", "Ten waves, as ever"},
    {"tier_rule_1", "Враги на 12% крепче", "Foes 12% tougher"},
    {"tier_rule_2", "Враги на 10% быстрее", "Foes 10% faster"},
    {"tier_rule_3", "Врагов на четверть больше", "A quarter more foes"},
    {"tier_rule_4", "Сердечки выпадают вдвое реже", "Hearts drop half as often"},
    {"tier_rule_5", "Удары сильнее на четверть сердца, босс крепче",
     "Blows a quarter heart harder, a tougher boss"},
    {"tier_line", "Уровень опасности {n}", "Danger tier {n}"},
    {"carry_on", "Дальше, без конца", "Keep going: endless"},
    {"wave_endless", "Волна {n} · без конца", "Wave {n} · endless"},
    {"boss_returns", "Самурай вернулся", "The samurai returns"},
    {"endless_word", "без конца", "endless"},
    {"records_tiers", "Лучшие по уровням", "Best by tier"},
    {"records_tier_none", "ещё не сыграно", "not played yet"},
    {"game_speed", "Скорость игры: {value}%", "Game speed: {value}%"},
    {"damage_numbers", "Числа урона: {value}", "Damage numbers: {value}"},
    {"damage_numbers_off", "выкл", "off"},
    {"damage_numbers_compact", "сжатые", "compact"},
    {"damage_numbers_full", "полные", "full"},
    {"own_effects", "Эффекты героя: {value}%", "Hero's effects: {value}%"},
    {"assisted_mark", "замедл.", "slowed"},
    {"assisted_line", "игра замедлялась", "played slowed"},
    // The colour the foes' shots and warnings are edged in.
    {"threat_colour", "Цвет угроз: {value}", "Threat colour: {value}"},
    {"threat_colour_standard", "обычный", "standard"},
    {"threat_colour_yellow", "жёлтый", "yellow"},
    {"threat_colour_cyan", "голубой", "cyan"},
    {"threat_colour_pink", "розовый", "pink"},
    {"threat_colour_white", "белый", "white"},
    // The gamepad's controls, named after the pad was used last, and the hints that name them.
    {"pad_cross", "Крестик", "Cross"},
    {"pad_circle", "Кружок", "Circle"},
    {"pad_dpad", "крестовина", "D-pad"},
    {"pad_left_stick", "левый стик", "left stick"},
    {"pad_right_stick", "правый стик", "right stick"},
    {"controls_attack_pad", "{keys} — удар", "{keys} — attack"},
    {"controls_aim_pad", "{stick} — удар в его сторону", "{stick} — aim and attack"},
    {"controls_back_pad", "{key} — назад в меню", "{key} — back in menus"},
    {"keys_hint_pad", "{choose} — выбрать, {back} — назад", "{choose}: choose, {back}: back"},
    {"pause_hint", "{key} — продолжить", "{key}: resume"},
    {"hint_arrows_enter", "{arrows} и {enter}", "{arrows} and {enter}"},
    {"replay_end_touch", "конец повтора", "end of replay"},
    {"replay_diverged_touch", "повтор разошёлся с записью", "the replay went astray"},
    // The daily run: the main menu's row and the line under the rows, the results' column, the
    // settings' server line and the command line's option.
    {"daily", "Забег дня", "Daily"},
    {"daily_line", "Забег дня {date} · уровень {tier} · осталось {left}",
     "Daily {date} · tier {tier} · {left} left"},
    {"daily_left", "{h} ч {m} мин", "{h} h {m} min"},
    {"daily_fetching", "Забег дня: связь с сервером…", "Daily: reaching the server…"},
    {"daily_no_server", "Забег дня: сервер не задан (vontrel --server URL)",
     "Daily: no server set (vontrel --server URL)"},
    {"daily_offline", "Забег дня: нет связи с сервером", "Daily: the server cannot be reached"},
    {"daily_server_error", "Забег дня: сервер ответил ошибкой",
     "Daily: the server answered with an error"},
    {"daily_unreadable", "Забег дня: ответ сервера не прочесть",
     "Daily: the server's answer is unreadable"},
    {"daily_other_rules", "Забег дня: нужна другая версия игры",
     "Daily: it needs another version of the game"},
    {"daily_status", "Забег дня: {status}", "Daily: {status}"},
    {"daily_sending", "отправляется…", "sending…"},
    {"daily_checking", "проверяется…", "checking…"},
    {"daily_rank", "место {rank}, {score} очк.", "rank {rank}, {score} pts"},
    {"daily_verified", "принят, {score} очк.", "verified, {score} pts"},
    {"daily_practice", "тренировка, {score} очк.", "practice, {score} pts"},
    {"daily_rejected", "не принят ({reason})", "refused ({reason})"},
    {"daily_kept", "не отправлен, уйдёт позже", "not sent, goes later"},
    {"daily_not_kept", "не сохранён для отправки", "could not be kept"},
    {"daily_unanswered", "сервер не ответил", "no verdict came"},
    {"daily_server", "Сервер забега дня: {url}", "Daily server: {url}"},
    {"daily_server_none", "Сервер забега дня не задан", "No daily server set"},
    {"help_server", "адрес сервера забега дня (http:// или https://), запоминается",
     "the daily run's server (http:// or https://), remembered"},
}};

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
// Every card has its title and description.
static_assert(std::tuple_size_v<decltype(UPGRADES)> == POOL.size());

namespace {

const TextRow* find_text(std::string_view key) {
    for (const TextRow& row : TEXTS)
        if (row.key == key) return &row;
    return nullptr;
}

}  // namespace

bool Lang::has(std::string_view key) const {
    return find_text(key) != nullptr;
}

Lang::Lang(std::string_view c)
    : code(std::find(LANGUAGES.begin(), LANGUAGES.end(), c) != LANGUAGES.end() ? c : "ru") {}

void Lang::toggle() {
    code = code == "ru" ? "en" : "ru";
}

std::string Lang::operator()(std::string_view key) const {
    const TextRow* row = find_text(key);
    if (!row) return std::string(key);
    if (!row->ru_lines.empty()) {
        std::string joined;
        for (const std::string& line : lines(key)) joined += (joined.empty() ? "" : "\n") + line;
        return joined;
    }
    return std::string(english() ? row->en : row->ru);
}

std::string Lang::operator()(std::string_view key, std::initializer_list<TextValue> values) const {
    const TextRow* row = find_text(key);
    if (!row || !row->ru_lines.empty()) return (*this)(key);
    const std::string_view text = english() ? row->en : row->ru;
    // One pass over the text, so a value that itself holds braces is never filled again.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool filled = false;
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view name = text.substr(i + 1, close - i - 1);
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
        if (!filled) out += text[i++];
    }
    return out;
}

std::vector<std::string> Lang::lines(std::string_view key) const {
    const TextRow* row = find_text(key);
    if (!row || row->ru_lines.empty()) return {(*this)(key)};
    const auto& source = english() ? row->en_lines : row->ru_lines;
    return std::vector<std::string>(source.begin(), source.end());
}

std::pair<std::string, std::string> Lang::upgrade(UpgradeId id) const {
    const std::string_view key = name(id);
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
