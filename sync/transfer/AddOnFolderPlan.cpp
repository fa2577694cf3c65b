#include "sync/transfer/AddOnFolderPlan.h"

#include "foundation/text/AsciiCase.h"
#include "sync/transfer/DeviceFolderPlace.h"

#include <algorithm>
#include <map>

namespace drovetta {

namespace {

std::string LastName(const std::string& path)
{
    const std::string trimmed = path.substr(0, path.find_last_not_of('/') + 1);
    return trimmed.substr(trimmed.rfind('/') + 1);
}

// The first name of "name/more/".
std::string FirstName(const std::string& below)
{
    return below.substr(0, below.find('/'));
}

// "a/" of "a/b/"; "" of "a/".
std::string Above(const std::string& below)
{
    const size_t slash = below.rfind('/', below.size() - 2);
    return slash == std::string::npos ? std::string() : below.substr(0, slash + 1);
}

std::string Inside(const std::string& folder, const std::string& name)
{
    return folder + (folder == "/" ? "" : "/") + name;
}

// Follows a folder's way through the storage as it will be once the databases folder is
// replaced: where the way stands in the new folder, what must be made there and beside it.
class WayAfterSwap {
public:
    WayAfterSwap(AdbClient& adb, std::string serial, const DeviceFolderPlace& place, std::string databases,
                 const std::vector<std::string>& workingNames, std::string markName)
        : m_adb(adb), m_serial(std::move(serial)), m_place(place), m_databases(std::move(databases)),
          m_working(workingNames), m_mark(std::move(markName))
    {
    }

    // False, with Failure saying why, where the send cannot keep the way, or the handheld did
    // not answer a question of it.
    bool Follow(AddOnFolderPlan& plan)
    {
        // Where the way stands now, in the folder that holds the databases folder ("" that
        // folder itself): only the root, before the first step, when that folder is "/".
        std::optional<std::string> beside;
        if (m_place.withinParent == "/") {
            beside = "";
        }
        std::string from = "/";
        for (const DeviceFolderStep& step : m_place.steps) {
            if (!Take(step, from, beside, plan) || !Beside(step)) {
                return false;
            }
            from = step.physical;
            beside = step.besideInside;
            if (m_at && !m_at->empty()) {
                const std::string folder = m_at->substr(0, m_at->size() - 1);
                if (std::find(plan.wayInside.begin(), plan.wayInside.end(), folder) == plan.wayInside.end()) {
                    plan.wayInside.push_back(folder);
                }
            }
        }
        plan.inside = m_at;
        return true;
    }

    const std::string& Failure() const { return m_failure; }
    bool Unknown() const { return m_unknown; }

private:
    // One step from the folder `from`, which lies at `beside` in the folder that holds
    // databases/.
    bool Take(const DeviceFolderStep& step, const std::string& from, const std::optional<std::string>& beside,
              AddOnFolderPlan& plan)
    {
        using Kind = DeviceFolderStep::Kind;
        if (step.kind == Kind::Up) {
            if (!m_at) {
                return true;
            }
            if (!m_at->empty()) {
                m_at = Above(*m_at);
                return true;
            }
            if (m_place.withinIsLink && Above(m_place.withinPhysical + "/") != Inside(m_place.withinParent, "")) {
                // Out of the new folder, ".." reaches the folder that holds it; the handheld
                // answered from the folder above where the link leads now, which is another.
                return Refuse("it goes up out of " + Databases() + ", a link to " + WithinTarget() +
                              " that the send replaces by a folder of its own");
            }
            m_at.reset();
            return true;
        }
        if (step.kind == Kind::Link) {
            if (m_at) {
                return Refuse("the link " + Inside(from, step.name) + " on its way lies in " + Databases() +
                              ", and the new folder that replaces it holds no link");
            }
            const bool entry = m_place.withinIsLink && beside && beside->empty() &&
                               AsciiLower(step.name) == AsciiLower(LastName(m_databases));
            if (entry) {
                // The databases folder's own link, which the new folder replaces.
                m_at = "";
                plan.checkAfterMove = plan.checkAfterMove || step.name != LastName(m_databases);
                return true;
            }
            // Where the link's target leads once the new folder stands is not told.
            plan.checkAfterMove = true;
            if (step.inside && m_place.withinIsLink) {
                return Refuse("the link " + Inside(from, step.name) + " on its way leads into " + WithinTarget() +
                              ", where " + Databases() +
                              ", a link the send replaces, leads too: whether it goes through " + Databases() +
                              " is not known");
            }
            m_at = step.inside;
            return true;
        }
        if (m_at) {
            *m_at += LastName(step.physical) + "/";
        } else if (step.inside && !m_place.withinIsLink) {
            m_at = step.inside;
        } else if (step.kind == Kind::Made) {
            plan.madeOutside.push_back(step.physical);
        }
        if (m_at && FirstName(*m_at) == m_mark) {
            return Refuse("it passes through " + m_mark + ", which the send makes in the new " + Databases());
        }
        return true;
    }

    // Whether the folder a step reached lies in one of the send's own folders beside databases/.
    bool Beside(const DeviceFolderStep& step)
    {
        if (!step.besideInside || step.besideInside->empty()) {
            return true;
        }
        const std::string first = FirstName(*step.besideInside);
        for (const std::string& working : m_working) {
            if (first == working) {
                return Refuse("it passes through " + working + ", a folder the send itself works in");
            }
            if (AsciiLower(first) == AsciiLower(working)) {
                const std::optional<bool> ignores = IgnoresCase();
                if (!ignores) {
                    return false;
                }
                if (*ignores) {
                    return Refuse("it passes through " + first + ", which is " + working +
                                  " there, a folder the send itself works in");
                }
            }
        }
        return true;
    }

    std::optional<bool> IgnoresCase()
    {
        if (!m_ignores) {
            const DeviceCaseRule rule = m_adb.ShellIgnoresCase(m_serial, m_place.withinParentFound);
            if (!rule.known) {
                m_unknown = true;
                m_failure =
                    "whether " + m_place.withinParentFound + " tells letter case apart is not known: " + rule.failure;
                return std::nullopt;
            }
            m_ignores = rule.ignoresCase;
        }
        return m_ignores;
    }

    bool Refuse(const std::string& why)
    {
        m_failure = why;
        return false;
    }

    std::string Databases() const { return m_databases + "/"; }
    std::string WithinTarget() const { return m_place.withinPhysical + "/"; }

    AdbClient& m_adb;
    std::string m_serial;
    const DeviceFolderPlace& m_place;
    std::string m_databases;
    const std::vector<std::string>& m_working;
    std::string m_mark;
    // Where the way stands in the new folder; none outside it.
    std::optional<std::string> m_at;
    std::optional<bool> m_ignores;
    bool m_unknown = false;
    std::string m_failure;
};

} // namespace

AddOnFolderPlan PlanAddOnFolder(AdbClient& adb, const std::string& serial, const std::string& addOnFolder,
                                const std::string& databasesFolder, const std::vector<std::string>& workingNames,
                                const std::string& markName)
{
    AddOnFolderPlan plan;
    const DeviceFolderPlace place = LocateDeviceFolder(adb, serial, addOnFolder, databasesFolder);
    plan.known = place.known;
    plan.failure = place.failure;
    plan.physical = place.physical;
    plan.inside = place.inside;
    if (!place.known) {
        return plan;
    }
    if (!place.placeable) {
        plan.unmakeable = true;
        return plan;
    }
    WayAfterSwap way(adb, serial, place, databasesFolder, workingNames, markName);
    AddOnFolderPlan followed = plan;
    if (way.Follow(followed)) {
        return followed;
    }
    plan.known = !way.Unknown();
    plan.refused = !way.Unknown();
    plan.failure = way.Failure();
    return plan;
}

} // namespace drovetta
