wait 1
move 1e308 -1e308
down
move nan inf
up
click item_1#99
expect item_1 frame 2
