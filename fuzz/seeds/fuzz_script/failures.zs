# each of these fails; the first failure ends the script
until item_2 max 2
shot out.png
windowshot out.png
expect item_9 visible
