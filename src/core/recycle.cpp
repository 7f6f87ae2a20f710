/*
 * Both calls hand the path to moveToTrash; RecycleOneFile drops its result.
 */
#include "core/recycle.h"

#include "platform/fileops.h"

bool sendToRecycleBin(const std::string& path)
{
    return moveToTrash(path);
}

void RecycleOneFile(const std::string& path)
{
    sendToRecycleBin(path);
}
