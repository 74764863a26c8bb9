#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestovar::frontends {

// One value of an option's choice and the word that names it, on the command line, in --help and in the
// settings file alike. An enum's table lists every value a user may name, in the order --help shows them.
template <typename Enum> struct Named {
    Enum value;
    std::string_view name;
};

template <typename Enum, std::size_t size>
constexpr std::optional<std::string_view> nameOf(const std::array<Named<Enum>, size>& names, Enum value) {
    for (const Named<Enum>& named : names) {
        if (named.value == value) {
            return named.name;
        }
    }
    return std::nullopt;
}

// What a path option must name when it is given.
enum class PathCheck { none, existingFolder, existingFile };

// Where the command line's options are registered: the launcher's own and each front end's (see
// front_ends.h). An option is registered once and is then a command-line option (--name), a line of
// --help and a setting of the settings file (name = value), all three from this one call.
//
// `name` is the option's name without its dashes; `valueName` is how --help writes its value ("N",
// "DIR"); `help` is one sentence in plain words. A choice's help gets "(default: NAME)" from the value the
// target holds when it is registered.
class OptionRegistry {
  public:
    virtual ~OptionRegistry() = default;

    virtual void flag(std::string_view name, bool& target, std::string_view help) = 0;
    virtual void number(std::string_view name, int& target, int low, int high, std::string_view valueName,
                        std::string_view help) = 0;
    virtual void text(std::string_view name, std::string& target, std::string_view valueName,
                      std::string_view help) = 0;
    virtual void path(std::string_view name, std::filesystem::path& target, PathCheck check,
                      std::string_view valueName, std::string_view help) = 0;

    template <typename Enum, std::size_t size>
    void choice(std::string_view name, Enum& target, const std::array<Named<Enum>, size>& names,
                std::string_view help) {
        std::vector<std::string_view> words;
        words.reserve(size);
        for (const Named<Enum>& named : names) {
            words.push_back(named.name);
        }
        wordChoice(
            name, std::move(words), nameOf(names, target),
            [&target, &names](std::size_t index) { target = names[index].value; }, help);
    }

  protected:
    // A choice among words; `choose` is given the index of the word the user named.
    virtual void wordChoice(std::string_view name, std::vector<std::string_view> words,
                            std::optional<std::string_view> defaultWord,
                            std::function<void(std::size_t)> choose, std::string_view help) = 0;
};

} // namespace kestovar::frontends
