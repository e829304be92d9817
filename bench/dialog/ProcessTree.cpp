#include "ProcessTree.hxx"

#include <QDir>
#include <QFile>
#include <map>
#include <unistd.h>
#include <vector>

namespace wysiwyg_bench
{

namespace
{

QByteArray ReadProcFile(pid_t pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/PID/stat after the command name (which may hold spaces and parentheses):
// field 3 (state) is the first.
QList<QByteArray> StatFields(pid_t pid)
{
    const QByteArray stat = ReadProcFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    return stat.mid(close + 2).split(' ');
}

// The kB figure of a "Name:   1234 kB" line of a /proc status-like file; 0 when absent.
double KiBField(const QByteArray& text, const QByteArray& name)
{
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').front().toDouble();
    return 0;
}

// Time on a CPU of the process's live threads, in nanoseconds from their schedstat; the clock ticks
// of utime and stime (10 ms) when the kernel keeps no schedstat.
double CpuSeconds(pid_t pid, const QList<QByteArray>& fields, double ticks)
{
    const QStringList threads =
        QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    double nanoseconds = 0;
    bool known = !threads.isEmpty();
    for (const QString& thread : threads)
    {
        QFile file(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(thread));
        if (!file.open(QIODevice::ReadOnly))
        {
            known = false;
            break;
        }
        nanoseconds += file.readAll().split(' ').front().toDouble();
    }
    if (known)
        return nanoseconds / 1e9;
    // utime and stime are fields 14 and 15 of the whole line.
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

} // namespace

TreeUsage MeasureTree(pid_t root)
{
    // Parent of every process, then the root's descendants breadth first.
    std::multimap<pid_t, pid_t> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
    {
        bool number = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&number));
        if (!number)
            continue;
        const QList<QByteArray> fields = StatFields(pid);
        if (fields.size() > 1)
            children.emplace(static_cast<pid_t>(fields[1].toInt()), pid);
    }
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i)
    {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }

    TreeUsage usage;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const pid_t pid : tree)
    {
        const QList<QByteArray> fields = StatFields(pid);
        if (fields.size() < 13)
            continue; // gone meanwhile
        ++usage.processes;
        usage.cpuSeconds += CpuSeconds(pid, fields, ticks);
        const QByteArray rollup = ReadProcFile(pid, "smaps_rollup");
        usage.pssMiB += KiBField(rollup, "Pss") / 1024;
        usage.privateMiB += KiBField(rollup, "Private_Dirty") / 1024;
        usage.peakRssMiB += KiBField(ReadProcFile(pid, "status"), "VmHWM") / 1024;
    }
    return usage;
}

} // namespace wysiwyg_bench
