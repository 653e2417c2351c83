/*
 * A function-local static, so even concurrent first calls construct one player.
 */
#include "videofile/program_video_file.h"

#include "videofile/cls_videofile_handler.h"

cls_VideoFile_handler &obj_KX3_Player()
{
    static cls_VideoFile_handler player;
    return player;
}
